// The incremental matcher: typed Latin letters in, Sinhala text out.
#pragma once

// Matches LatinBuffer against the rule table; erases and sends through the
// output engine and updates LatinBuffer and PendingOutputLength.
void MatchLatinBuffer();
