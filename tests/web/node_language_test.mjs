// The text stream under Node chooses the dialogue's language from the
// process's NUMEROV_LANG as the native program does: the same answers give
// the same transcript, the same words on standard error, the same exit
// status and the same results file (after its date line) in each language.
//
// NUMEROV_NODE: build-web/numerov-node; NUMEROV_NATIVE: the native numerov.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const node = process.env.NUMEROV_NODE;
const native = process.env.NUMEROV_NATIVE;
assert.ok(node && fs.existsSync(node), 'NUMEROV_NODE must name build-web/numerov-node');
assert.ok(native && fs.existsSync(native), 'NUMEROV_NATIVE must name the native numerov');

// The typical session: 401 points, hydrogen-like, Z = 1, L = 0, E = -0.5,
// Rmax = 30, no zoom, no new energy, a key after the density plot, no
// other calculation, the file psi.txt.
const answers = ['', '1', '1', '0', '-0.5', '30', '', '', '', 'n', 'psi.txt'].join('\n') + '\n';
const spanishFirstQuestion = 'numero de puntos para el calculo [400] ? ';
const englishFirstQuestion = 'number of grid points to compute [400] ? ';
const englishQuestions = ['nuc. charge Z=1\n', 'energy= -0.5\n', 'Max. calculation radius=30\n',
  'name of the file to save the wave function into: [no file]? psi.txt\n'];

// One run in a scratch folder of its own, NUMEROV_LANG set as given (or unset).
function run(program, args, language) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'numerov-node-language-'));
  try {
    const env = { ...process.env };
    delete env.NUMEROV_LANG;
    if (language !== undefined) env.NUMEROV_LANG = language;
    const done = spawnSync(program, args, { cwd: folder, input: answers, env, timeout: 120000 });
    assert.equal(done.error, undefined, `${program}: ${done.error}`);
    const saved = path.join(folder, 'psi.txt');
    const results = fs.existsSync(saved) ? fs.readFileSync(saved, 'latin1') : null;
    return {
      status: done.status,
      output: done.stdout.toString('utf8'),
      errors: done.stderr.toString('utf8'),
      // The first line holds the date and time of the run.
      results: results === null ? null : results.slice(results.indexOf('\r\n')),
    };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const cases = [
  { language: 'en', english: true, warned: false },
  { language: 'es', english: false, warned: false },
  { language: undefined, english: false, warned: false },
  { language: '', english: false, warned: false },
  { language: 'fr', english: false, warned: true },
];

for (const { language, english, warned } of cases) {
  const name = language === undefined ? 'unset' : `'${language}'`;
  test(`NUMEROV_LANG ${name}: the stream under Node says what the native program says`, () => {
    const wasm = run(node, [], language);
    const expected = run(native, ['--stream'], language);
    assert.equal(expected.status, 0, expected.errors);
    // The language is the one asked for, in both.
    for (const { output } of [expected, wasm]) {
      assert.equal(output.includes(englishFirstQuestion), english);
      assert.equal(output.includes(spanishFirstQuestion), !english);
      for (const question of englishQuestions) assert.equal(output.includes(question), english, question);
    }
    assert.equal(wasm.output, expected.output);
    assert.equal(wasm.status, expected.status);
    assert.equal(wasm.errors, expected.errors);
    assert.equal(expected.errors.includes(`NUMEROV_LANG='fr'`), warned, expected.errors);
    assert.ok(expected.results && expected.results.length > 401 * 10, 'the native run saved psi.txt');
    assert.equal(wasm.results, expected.results);
  });
}
