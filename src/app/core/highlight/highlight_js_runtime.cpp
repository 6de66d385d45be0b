/*
 * Owns one JavaScript engine loaded with the shims, the highlight.js core as a CommonJS module and
 * a bundled emitter script, and turns the engine's output into Pieces. The constructor stops at
 * the first step that fails and records why in loadError_, which then blocks every grammar load.
 * ensureGrammar loads grammars lazily, together with the grammars they list as needed. highlight
 * decodes the emitter's packed scope and length pairs into runs whose starts are relative to the
 * piece.
 */
#include "core/highlight/highlight_js_runtime.h"

#include "core/highlight/code_languages.h"
#include "core/highlight/engine_shims.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QMutex>

namespace {

const QString libraryRoot = QStringLiteral(":/highlight/highlight.js/lib/");

// The engine's compiler warns about each closure that uses a `let` declared further down, which
// highlight.js's core does on purpose; those hints are muted while its files compile.
class QuietScriptCompiler
{
public:
    // The lock is taken before the filter is installed, so only one compiler at a time swaps the
    // process-wide filter and the static previous.
    QuietScriptCompiler() : lock_(&mutex)
    {
        // installFilter returns the filter it replaces. It is kept so filter can chain to it and
        // the destructor can put it back.
        previous = QLoggingCategory::installFilter(&filter);
    }
    ~QuietScriptCompiler() { QLoggingCategory::installFilter(previous); }

private:
    static void filter(QLoggingCategory *category)
    {
        if (previous)
            previous(category);
        // Only the compiler category loses warnings; other categories keep whatever the previous
        // filter decided.
        if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0)
            category->setEnabled(QtWarningMsg, false);
    }

    static inline QMutex mutex;
    static inline QLoggingCategory::CategoryFilter previous = nullptr;
    QMutexLocker<QMutex> lock_;
};

} // namespace

HighlightJsRuntime::HighlightJsRuntime() : engine_(std::make_unique<QJSEngine>())
{
    loadError_ = installEngineShims(*engine_);
    if (!loadError_.isEmpty())
        return;
    hljs_ = loadCommonJs(libraryRoot + QStringLiteral("core.js"));
    if (!hljs_.isObject()) {
        loadError_ = QStringLiteral("highlight.js did not load: %1").arg(hljs_.toString());
        return;
    }
    const QString emitterPath = QStringLiteral(":/highlight/run_emitter.js");
    const QJSValue makeHighlighter = engine_->evaluate(bundledScript(emitterPath), emitterPath);
    // The emitter script evaluates to a factory that takes the hljs object and returns the
    // highlighting function.
    highlightRuns_ = makeHighlighter.call({hljs_});
    if (!highlightRuns_.isCallable())
        loadError_ = QStringLiteral("%1 did not load: %2").arg(emitterPath, highlightRuns_.toString());
}

HighlightJsRuntime::~HighlightJsRuntime() = default;

QJSValue HighlightJsRuntime::loadCommonJs(const QString &path)
{
    const QString source = bundledScript(path);
    // A missing file becomes a string value, which is neither an object nor callable, so callers
    // treat it as a failure and put its text in their error.
    if (source.isEmpty())
        return QJSValue(QStringLiteral("%1 is missing").arg(path));
    QJSValue factory;
    {
        QuietScriptCompiler quiet;
        // Wrapping the source in a function of module and exports gives it the CommonJS shape. The
        // quiet scope covers only the compile, not the call of the factory below.
        factory = engine_->evaluate(QStringLiteral("(function (module, exports) {") + source + QStringLiteral("\n})"), path);
    }
    if (!factory.isCallable())
        return factory;
    QJSValue module = engine_->newObject();
    module.setProperty(QStringLiteral("exports"), engine_->newObject());
    const QJSValue result = factory.call({module, module.property(QStringLiteral("exports"))});
    // exports is read again after the call, so a module that replaces module.exports returns its
    // replacement.
    return result.isError() ? result : module.property(QStringLiteral("exports"));
}

bool HighlightJsRuntime::ensureGrammar(const QString &id)
{
    // The id is added to registered_ before needed grammars are loaded, so grammars that need each
    // other do not recurse without end.
    if (registered_.contains(id))
        return true;
    const code_languages::Grammar *grammar = code_languages::grammar(id);
    if (!grammar || !loadError_.isEmpty())
        return false;
    const QJSValue definition = loadCommonJs(libraryRoot + QStringLiteral("languages/") + grammar->file + QStringLiteral(".js"));
    if (!definition.isCallable())
        return false;
    QJSValue registerLanguage = hljs_.property(QStringLiteral("registerLanguage"));
    if (registerLanguage.callWithInstance(hljs_, {id, definition}).isError())
        return false;
    if (!grammar->aliases.isEmpty()) {
        QJSValue options = engine_->newObject();
        options.setProperty(QStringLiteral("languageName"), id);
        // Aliases are tied to the id through the languageName option.
        hljs_.property(QStringLiteral("registerAliases"))
            .callWithInstance(hljs_, {engine_->toScriptValue(grammar->aliases), options});
    }
    registered_.insert(id);
    // Embedded languages are registered with their host, so a piece of code is parsed the same
    // whatever was highlighted before it.
    for (const QString &needed : grammar->needs)
        ensureGrammar(needed);
    return true;
}

std::optional<HighlightJsRuntime::Piece> HighlightJsRuntime::highlight(const QString &grammarId, const QString &code)
{
    if (!ensureGrammar(grammarId))
        return std::nullopt;
    const QJSValue result = highlightRuns_.call({grammarId, code});
    if (!result.isObject() || result.isError())
        return std::nullopt;

    Piece piece;
    piece.scopes = engine_->fromScriptValue<QStringList>(result.property(QStringLiteral("scopes")));
    piece.topLevel = result.property(QStringLiteral("topLevel")).toBool();
    // The emitter returns runs as a byte buffer of 32-bit integers, two per run: the scope index,
    // then the length. For "a = 1", the pairs (0,1), (-1,3), (1,1) give runs starting at 0, 1 and
    // 4.
    const QByteArray pairs = engine_->fromScriptValue<QByteArray>(result.property(QStringLiteral("runs")));
    // Integer division ignores any trailing partial pair.
    const qsizetype count = pairs.size() / qsizetype(2 * sizeof(qint32));
    const auto *values = reinterpret_cast<const qint32 *>(pairs.constData());
    piece.runs.reserve(count);
    int start = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const int scope = values[2 * i];
        const int length = values[2 * i + 1];
        // A scope index at or beyond the scope count becomes -1; negative indices are kept as they
        // are.
        piece.runs.append({start, length, scope < piece.scopes.size() ? scope : -1});
        start += length;
    }
    // The runs must cover the code exactly; any other total is treated as a failed parse.
    if (start != code.size())
        return std::nullopt;
    // A long parse leaves much garbage behind; collect it now rather than grow the heap.
    if (code.size() > 4096)
        engine_->collectGarbage();
    return piece;
}
