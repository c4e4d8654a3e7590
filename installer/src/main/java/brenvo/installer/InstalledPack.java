package brenvo.installer;

import brenvo.model.AgentConfig;
import java.nio.file.Path;

/**
 * The pack as found in a launcher: the installation's name (profile key or instance
 * directory), the name the player sees, the configuration the launcher starts the
 * agent with, what the launcher calls it ("profile" or "instance") and where it lives (the
 * profile's version document or the instance).
 */
public record InstalledPack(String installName, String shownName, String kind, AgentConfig config, Path location) {}
