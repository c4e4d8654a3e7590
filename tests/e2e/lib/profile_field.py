"""One field of the first profile in an official launcher's launcher_profiles.json;
nothing when there is no profile.

usage: profile_field.py PROFILES_FILE FIELD"""
import json
import sys

profiles = json.load(open(sys.argv[1], encoding="utf-8"))["profiles"]
if profiles:
    print(next(iter(profiles.values())).get(sys.argv[2], ""))
