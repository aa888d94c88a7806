#!/usr/bin/env node
// Reads an SGF file with @sabaki/sgf, a parser that other programs use, and writes each game
// tree back as tictactoe writes one: the root node's properties in the order read, on one
// line, then the main line's moves (the first child each time) on the next. A record that
// this parser reads as it was written comes back byte for byte.
'use strict';
const path = require('path');
const { execFileSync } = require('child_process');

// The parser, wherever npm put it: beside this script, or among the global packages that
// scripts/setup installs.
function parser() {
  try {
    return require('@sabaki/sgf');
  } catch (error) {
    const root = execFileSync('npm', ['root', '-g'], { encoding: 'utf8' }).trim();
    try {
      return require(path.join(root, '@sabaki/sgf'));
    } catch (missing) {
      console.error('sgf_reprint: @sabaki/sgf is missing; scripts/setup test installs it');
      process.exit(2);
    }
  }
}

function escaped(value) {
  return value.replace(/[\\\]]/g, (c) => '\\' + c);
}

function properties(data) {
  return Object.entries(data)
    .map(([id, values]) => id + values.map((value) => '[' + escaped(value) + ']').join(''))
    .join('');
}

const sgf = parser();
const games = sgf.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
let out = '';
for (const root of games) {
  out += '(;' + properties(root.data);
  let moves = '';
  for (let node = root.children[0]; node; node = node.children[0]) {
    moves += ';' + properties(node.data);
  }
  out += (moves ? '\n' + moves : '') + ')\n';
}
process.stdout.write(out);
