// Highlights code with highlight.js under Node, the engine highlight.js is written for, through
// the app's own run emitter: the reference the app's results are compared with.
// Usage: node reference_runs.js <highlight.js package folder> <run_emitter.js>; reads a JSON list
// of [grammar id, code] from stdin and writes a JSON list of "scope:text" lists (null: illegal).
'use strict';
const fs = require('fs');
const path = require('path');

const [packageDir, emitterFile] = process.argv.slice(2);
const hljs = require(path.join(packageDir, 'lib/core.js'));
const grammars = {
    bash: ['bash', ['sh', 'shell']], python: ['python', []], javascript: ['javascript', []],
    typescript: ['typescript', []], sql: ['sql', []], dart: ['dart', []], swift: ['swift', []],
    go: ['go', []], rust: ['rust', []], ruby: ['ruby', []], css: ['css', []], json: ['json', []],
    yaml: ['yaml', []], html: ['xml', ['xml']],
};
for (const [id, [file, aliases]] of Object.entries(grammars)) {
    hljs.registerLanguage(id, require(path.join(packageDir, 'lib/languages', file + '.js')));
    if (aliases.length)
        hljs.registerAliases(aliases, { languageName: id });
}
const highlightRuns = eval(fs.readFileSync(emitterFile, 'utf8'))(hljs);

const samples = JSON.parse(fs.readFileSync(0, 'utf8'));
const out = samples.map(([grammar, code]) => {
    const result = highlightRuns(grammar, code);
    if (!result)
        return null;
    const runs = new Int32Array(result.runs);
    const styled = [];
    let position = 0;
    for (let i = 0; i < runs.length; i += 2) {
        if (runs[i] >= 0)
            styled.push(result.scopes[runs[i]] + ':' + code.substr(position, runs[i + 1]));
        position += runs[i + 1];
    }
    return styled;
});
process.stdout.write(JSON.stringify(out));
