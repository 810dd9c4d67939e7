#pragma once

/// Builds a plain end-of-run scene for the result slot (build index 4) until the result
/// screen exists: the run's outcome (completed or not), the song's name, the score, the stars
/// and the share of tiles pressed, with buttons to play again and to go home (both through
/// the loading scene). It reads the running-song state the play scene left; it saves nothing.
void BuildOutcomeScene();
