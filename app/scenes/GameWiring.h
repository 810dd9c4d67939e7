#pragma once

/// Connects the framework's hooks to the game's subsystems above it (chart checks, song
/// lookups, remote-configuration values). Called once at start, before the first scene.
void WireGameHooks();
