"""Fails unless a version document attaches the agent and names the mods folder by
Windows paths under the launcher root: one -javaagent: and one -Dfabric.modsFolder=
option, each starting with ROOT and without a '/' in its path; prints the -javaagent:
option when they do.

usage: windows_agent_paths.py VERSION_DOCUMENT ROOT"""
import json
import sys

document, root = sys.argv[1:3]
jvm = json.load(open(document, encoding="utf-8"))["arguments"]["jvm"]
agent = [a for a in jvm if isinstance(a, str) and a.startswith("-javaagent:")]
mods = [a for a in jvm if isinstance(a, str) and a.startswith("-Dfabric.modsFolder=")]
ok = len(agent) == 1 and agent[0].startswith("-javaagent:" + root) and "/" not in agent[0].split("=")[0]
ok = ok and len(mods) == 1 and mods[0].startswith("-Dfabric.modsFolder=" + root) and "/" not in mods[0]
if not ok:
    print(agent, mods, file=sys.stderr)
    sys.exit(1)
print(agent[0])
