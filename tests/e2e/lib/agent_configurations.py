"""The agent configurations in the -javaagent options of a command line (one word a line),
decoded from Base64, one a line.

usage: agent_configurations.py COMMAND_FILE"""
import base64
import re
import sys

text = open(sys.argv[1], encoding="utf-8").read()
for encoded in re.findall(r"-javaagent:[^\n]*?=([A-Za-z0-9+/=]+)", text):
    print(base64.b64decode(encoded).decode())
