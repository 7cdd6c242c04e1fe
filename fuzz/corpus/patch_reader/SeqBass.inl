// Tindlebay instrument patch: SeqBass, a round bass
//
// Sixteen voice settings, read by position: the count on line 23 and one
// value per line on lines 26 to 41, in this order:
//    0 waveAmount          saw (0) to square (1)
//    1 filterCutoff        base cutoff, fraction of 10975 Hz
//    2 filterRes           filter resonance
//    3 filterAttackCurve   filter rise shape (above 0.5: steep start)
//    4 filterReleaseCurve  filter fall shape (above 0.5: steep start)
//    5 filterAttackTime    filter rise, fraction of the note
//    6 filterReleaseTime   filter fall, fraction of the rest
//    7 filterEnvAmount     filter envelope depth (below 0 closes)
//    8 attackCurve         level rise shape (above 0.5: steep start)
//    9 releaseCurve        level fall shape (above 0.5: steep start)
//   10 attackTime          level rise, fraction of the note
//   11 releaseTime         level fall, fraction of the rest
//   12 noteLength          half the note's length in seconds
//   13 distGain            drive into the soft saturation
//   14 octave              factor on the pitch file's note
//   15 detunedSawAmount    second saw, a touch flat
//
// Keep every line in its place: the reader counts lines, it reads no names.
const int parameterCount = 16;

const float parameters[parameterCount] = {
0.1f,
0.02f,
0.25f,
0.0f,
1.0f,
0.02f,
0.5f,
0.04f,
0.0f,
0.0f,
0.03f,
0.7f,
0.16f,
0.65f,
0.25f,
0.25f,
};
