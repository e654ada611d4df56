"""Service handlers of the reference server, one module per service or group.

Every module here is imported at start-up; it registers its handlers with
core.registry.service (socket-channel codes) or core.registry.route (HTTP paths).
"""
