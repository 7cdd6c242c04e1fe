// The shipped music files as the browser tests hand them to the page's music: the
// instruments' patch texts and a pitch file's table, read as the engine reads them.
'use strict';
const fs = require('fs');
const path = require('path');

// Instruments 0 to 3 (AudioSingleton::patchFiles).
const patchFiles = ['SeqBass.inl', 'SeqPad.inl', 'SeqHi.inl', 'SeqDuck.inl'];

/// What AudioSingleton::readPitchFile makes of a file whose eight lines each start with
/// a number: the number read in double precision, rounded to single, then halved in
/// single precision, as the engine does. (Halving in double and rounding once gives
/// the same floats for every finite number short of the subnormals, but only this
/// order is the engine's own.) Throws on a file that is not like that.
function pitchTable(text) {
  const lines = text.split('\n').slice(0, 8);
  if (lines.length < 8 || lines.some((line) => !/^\s*[0-9.]+/.test(line)))
    throw new Error('the pitch file needs eight lines that start with a number');
  return lines.map((line) => Math.fround(Math.fround(parseFloat(line)) * 0.5));
}

/// {patches, pitches} for TindlebayMusic.open or createNode: the four patch texts of
/// dataDir/synthPatches and the table of dataDir/pitches/pitchFile.
function musicSettings(dataDir, pitchFile) {
  return {
    patches: patchFiles.map((name) => fs.readFileSync(path.join(dataDir, 'synthPatches', name), 'latin1')),
    pitches: pitchTable(fs.readFileSync(path.join(dataDir, 'pitches', pitchFile), 'utf8')),
  };
}

module.exports = {musicSettings};
