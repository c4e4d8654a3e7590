"""A TCP port on 127.0.0.1 that nothing listens on at the moment of asking.

usage: free_port.py"""
import socket

with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    print(s.getsockname()[1])
