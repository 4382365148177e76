// The precompiled headers of the build are made from this target's flags; it has no code.
