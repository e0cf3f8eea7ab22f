// Under Node the program sees none of the process's environment (Emscripten
// gives it a made-up one): the dialogue's language, NUMEROV_LANG, is handed
// on before main runs, so that the stream under Node chooses as the native
// program does.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (typeof process === 'object' && process.env && process.env['NUMEROV_LANG'] !== undefined) {
    ENV['NUMEROV_LANG'] = process.env['NUMEROV_LANG'];
  }
});
