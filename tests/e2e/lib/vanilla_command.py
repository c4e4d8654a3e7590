"""The official launcher's command line for a version, as the launcher library gives it,
with the game's main class swapped for a stand-in: one word a line.

usage: vanilla_command.py VERSION ROOT JAVA CLASSES [DRIVE_C]

With DRIVE_C (the Wine prefix's drive_c folder) the command is built as on Windows:
the library's rules for windows, ';' between class path entries, the launcher's own
paths under DRIVE_C in the Windows form it writes them in, and CLASSES put in front of
the class path. Without it, CLASSES is the whole class path."""
import platform
import sys

windows = len(sys.argv) > 5
if windows:
    platform.system = lambda: "Windows"
import minecraft_launcher_lib as mll  # noqa: E402 (reads the platform when imported)

version, root, java, classes = sys.argv[1:5]
options = {"username": "player", "uuid": "0" * 32, "token": "x", "executablePath": java}
command = mll.command.get_minecraft_command(version, root, options)
main = command.index("net.fabricmc.loader.impl.launch.knot.KnotClient")
jvm = command[:main]
cp = jvm.index("-cp") + 1
if windows:
    drive_c = sys.argv[5]
    jvm = [a.replace(drive_c, "C:").replace("/", "\\") if drive_c in a else a for a in jvm]
    assert ";" in jvm[cp] or jvm[cp] == "", "no Windows class path separator: " + jvm[cp]
    jvm[cp] = classes + ";" + jvm[cp]
else:
    jvm[cp] = classes
print("\n".join(jvm + ["standin.Game"]))
