"""The official launcher's command line for a version, as the launcher library gives it,
with the game's main class swapped for a stand-in: one word a line.

usage: vanilla_command.py VERSION ROOT JAVA CLASSES"""
import sys

import minecraft_launcher_lib as mll

version, root, java, classes = sys.argv[1:5]
options = {"username": "player", "uuid": "0" * 32, "token": "x", "executablePath": java}
command = mll.command.get_minecraft_command(version, root, options)
main = command.index("net.fabricmc.loader.impl.launch.knot.KnotClient")
jvm = command[:main]
jvm[jvm.index("-cp") + 1] = classes
print("\n".join(jvm + ["standin.Game"]))
