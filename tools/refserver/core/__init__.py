"""Core of the local reference server: socket channel, HTTP endpoint, control."""
