// Turns highlight.js results into runs for the code view. Evaluated after highlight.js's core
// with `hljs` in scope; returns the function the C++ side calls for each piece of code.
//
// The emitter receives the parse as it happens (text, scope opened, scope closed, a
// sub-language's result) and keeps a flat list of runs: each text gets the innermost scope
// around it (a node without its own class inherits its parent's), adjacent texts of the same
// scope share one run. A sub-language's root carries the scope "language:<name>".
(function (hljs) {
    'use strict';

    class RunEmitter {
        constructor() {
            this.scopeNames = [];
            this.scopeIds = new Map();
            this.runScopes = [];   // scope id of each run, -1 for none
            this.runLengths = [];
            this.stack = [-1];
        }

        scopeId(name) {
            let id = this.scopeIds.get(name);
            if (id === undefined) {
                id = this.scopeNames.length;
                this.scopeNames.push(name);
                this.scopeIds.set(name, id);
            }
            return id;
        }

        pushRun(scope, length) {
            if (length === 0)
                return;
            const last = this.runScopes.length - 1;
            if (last >= 0 && this.runScopes[last] === scope) {
                this.runLengths[last] += length;
            } else {
                this.runScopes.push(scope);
                this.runLengths.push(length);
            }
        }

        addText(text) { this.pushRun(this.stack[this.stack.length - 1], text.length); }
        startScope(scope) { this.stack.push(this.scopeId(scope)); }
        endScope() { if (this.stack.length > 1) this.stack.pop(); }
        openNode(scope) { this.startScope(scope); }
        closeNode() { this.endScope(); }

        __addSublanguage(emitter, name) {
            const root = name ? this.scopeId('language:' + name) : this.stack[this.stack.length - 1];
            for (let i = 0; i < emitter.runScopes.length; ++i) {
                const own = emitter.runScopes[i];
                this.pushRun(own < 0 ? root : this.scopeId(emitter.scopeNames[own]), emitter.runLengths[i]);
            }
        }

        finalize() { this.stack.length = 1; return true; }
        toHTML() { return ''; }
    }

    hljs.configure({ __emitter: RunEmitter, classPrefix: '' });

    // { scopes: [names], runs: Int32Array buffer of (scope id, length) pairs, topLevel } for the
    // code in the grammar `language`, or null when highlight.js reports the code illegal or fails.
    // topLevel says whether the parse ended outside every mode (a safe place to cut big code).
    return function highlightRuns(language, code) {
        let result;
        try {
            result = hljs.highlight(code, { language: language, ignoreIllegals: false });
        } catch (error) {
            return null;
        }
        if (result.illegal || result.errorRaised)
            return null;
        const emitter = result._emitter;
        const runs = new Int32Array(emitter.runScopes.length * 2);
        let covered = 0;
        for (let i = 0; i < emitter.runScopes.length; ++i) {
            runs[2 * i] = emitter.runScopes[i];
            runs[2 * i + 1] = emitter.runLengths[i];
            covered += emitter.runLengths[i];
        }
        if (covered !== code.length)
            return null;
        return { scopes: emitter.scopeNames, runs: runs.buffer, topLevel: !result._top || !result._top.parent };
    };
})
