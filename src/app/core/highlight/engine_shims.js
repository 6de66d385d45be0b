// Fills the gaps of the Qt JavaScript engine that highlight.js runs into. Evaluated once per
// engine before any highlight.js file; called with the global object and the character classes
// of the Unicode properties the grammars name (built in C++ from Qt's Unicode tables).
(function (global, unicodeClasses) {
    'use strict';

    // An object literal's `__proto__: value` sets the prototype; this engine makes it an own
    // property instead. highlight.js freezes such literals, so freezing mends them first.
    var freeze = Object.freeze;
    Object.freeze = function (value) {
        if (value !== null && typeof value === 'object'
                && Object.prototype.hasOwnProperty.call(value, '__proto__')) {
            var prototype = value['__proto__'];
            delete value['__proto__'];
            if (prototype === null || typeof prototype === 'object')
                Object.setPrototypeOf(value, prototype);
        }
        return freeze(value);
    };

    // After shift() or unshift() this engine's sort() works on the array's storage as if nothing
    // had moved: it leaves the first element out or brings a removed one back. highlight.js sorts
    // its auto-detection candidates (used for code embedded in HTML) right after an unshift().
    // Sorting a fresh copy is not affected.
    var nativeSort = Array.prototype.sort;
    Object.defineProperty(Array.prototype, 'sort', {
        configurable: true,
        writable: true,
        value: function (compare) {
            if (!Array.isArray(this))
                return nativeSort.call(this, compare);
            var sorted = nativeSort.call(Array.prototype.slice.call(this), compare);
            for (var i = 0; i < sorted.length; ++i)
                this[i] = sorted[i];
            return this;
        }
    });

    // This engine's regular expressions with the u flag only match where the search starts, and
    // know no Unicode property escapes (\p{L}). Such expressions are rewritten without the flag:
    // property escapes become the equivalent character classes and \u{...} escapes become \uXXXX.
    // Both cover the basic multilingual plane only. A negated escape (\P{...}) works outside a
    // character class only.
    function withoutUnicodeFlag(source) {
        var out = '';
        var inClass = false;
        for (var i = 0; i < source.length; ++i) {
            var c = source[i];
            if (c === '\\') {
                var kind = source[i + 1];
                var end = source[i + 2] === '{' ? source.indexOf('}', i + 3) : -1;
                var name = end < 0 ? '' : source.slice(i + 3, end);
                if ((kind === 'p' || kind === 'P') && end >= 0) {
                    if (!Object.prototype.hasOwnProperty.call(unicodeClasses, name))
                        throw new SyntaxError('Unsupported Unicode property: \\' + kind + '{' + name + '}');
                    if (kind === 'P' && inClass)
                        throw new SyntaxError('Negated Unicode property inside a class: \\P{' + name + '}');
                    var members = unicodeClasses[name];
                    out += inClass ? members : (kind === 'P' ? '[^' : '[') + members + ']';
                    i = end;
                    continue;
                }
                if (kind === 'u' && end >= 0) {
                    var code = parseInt(name, 16);
                    if (!(code <= 0xFFFF))
                        throw new SyntaxError('Unsupported code point escape: \\u{' + name + '}');
                    out += '\\u' + ('000' + code.toString(16)).slice(-4);
                    i = end;
                    continue;
                }
                out += c + (i + 1 < source.length ? source[i + 1] : '');
                ++i;
                continue;
            }
            if (c === '[' && !inClass)
                inClass = true;
            else if (c === ']' && inClass)
                inClass = false;
            out += c;
        }
        return out;
    }

    var NativeRegExp = global.RegExp;

    // `source` should escape each unescaped slash of the pattern; this engine puts a backslash
    // before every slash, so /\/>/.source reads "\\/>" (a backslash, then an optional slash) and an
    // expression rebuilt from it no longer matches. Its backslashes are undone and redone here.
    var nativeSource = Object.getOwnPropertyDescriptor(NativeRegExp.prototype, 'source').get;
    Object.defineProperty(NativeRegExp.prototype, 'source', {
        configurable: true,
        get: function () {
            var pattern = nativeSource.call(this).split('\\/').join('/');
            var out = '';
            var escaped = false;
            for (var i = 0; i < pattern.length; ++i) {
                var c = pattern[i];
                out += c === '/' && !escaped ? '\\/' : c;
                escaped = c === '\\' && !escaped;
            }
            return out;
        }
    });

    function PatchedRegExp(pattern, flags) {
        var source = pattern instanceof NativeRegExp ? pattern.source : pattern;
        if (flags === undefined && pattern instanceof NativeRegExp)
            flags = pattern.flags;
        if (typeof source === 'string' && typeof flags === 'string' && flags.indexOf('u') >= 0)
            return new NativeRegExp(withoutUnicodeFlag(source), flags.replace('u', ''));
        return flags === undefined ? new NativeRegExp(pattern) : new NativeRegExp(pattern, flags);
    }
    PatchedRegExp.prototype = NativeRegExp.prototype;
    global.RegExp = PatchedRegExp;
})
