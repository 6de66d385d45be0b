#pragma once

#include "core/highlight/highlight_cache.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

class CodeHighlighter;

// Describes the item model base class to QML tooling, which Qt 6.4 ships no type information for.
struct ForeignAbstractItemModel
{
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

// Code as rows of styled text, coloured by its language, for a list view that lays out only the
// rows in view (SyntaxHighlightedCode draws it). The rows show plain at once; the colours follow
// when the worker has parsed the code. With a line limit only the first lines are shown, the last
// of them ending in an ellipsis when more follow, and only they are parsed.
//
// A row is a line, or a stretch of at most `maxRowLength` characters of a longer one. Tabs are
// shown as spaces up to the next multiple of `tabWidth` columns. The selection runs between two
// positions in the shown text; each row reports the columns of its part of it.
class CodeLines : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(int lineLimit READ lineLimit WRITE setLineLimit NOTIFY lineLimitChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor defaultColour READ defaultColour NOTIFY darkChanged)
    Q_PROPERTY(bool highlighted READ highlighted NOTIFY highlightedChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int columns READ columns NOTIFY countChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
public:
    enum Role {
        StyledTextRole = Qt::UserRole + 1,
        SelectionStartRole, // first selected column of the row, -1: none of it selected
        SelectionEndRole,   // column after the last, one past the row's end when its line end is selected
    };

    static constexpr int maxRowLength = 1024;
    static constexpr int tabWidth = 4;

    explicit CodeLines(QObject *parent = nullptr);
    ~CodeLines() override;

    QString code() const { return code_; }
    void setCode(const QString &code);
    QString language() const { return language_; }
    void setLanguage(const QString &language);
    int lineLimit() const { return lineLimit_; }
    void setLineLimit(int lineLimit);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    QColor defaultColour() const;
    // The colours of the current code are all known.
    bool highlighted() const { return highlighted_; }
    int count() const { return int(rows_.size()); }
    // The widest row, in columns.
    int columns() const { return columns_; }

    // The text shown, and a row of it as drawn (tabs as spaces).
    QString text() const { return shown_; }
    QString rowText(int row) const;

    // The position in the shown text nearest to a (fractional) column of a row, clamped to the
    // rows and to the row's ends.
    Q_INVOKABLE int positionAt(int row, qreal column) const;
    Q_INVOKABLE void select(int anchor, int position);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    bool hasSelection() const { return selectionStart_ < selectionEnd_; }
    // The selected text; all of the code when all of the shown text is selected (under a line
    // limit: more than is shown).
    Q_INVOKABLE QString selectedText() const;
    // Puts the selected text, or all of the code when nothing is selected, on the clipboard.
    Q_INVOKABLE void copy() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

    // How much of `code` a line limit (0: none) shows: all of it, or its first lines.
    static qsizetype shownLength(const QString &code, int lineLimit);
    // The text shown: those lines, the last one ending in an ellipsis when more text follows.
    static QString shownText(const QString &code, int lineLimit);

signals:
    void codeChanged();
    void languageChanged();
    void lineLimitChanged();
    void darkChanged();
    void highlightedChanged();
    void countChanged();
    void selectionChanged();

private:
    struct Row
    {
        qsizetype start;
        int length;
    };

    void rebuild();
    void splitRows();
    void onReady(const QString &grammarId, const QString &code);
    void takeResult(HighlightedCodePtr result);
    void pickColours();
    void setHighlighted(bool highlighted);
    void rowsChanged(int first, int last, const QList<int> &roles);
    int rowOf(qsizetype position) const;
    int columnOf(const Row &row, qsizetype position) const;
    QString styledRow(const Row &row) const;

    QString code_;
    QString language_;
    int lineLimit_ = 0;
    bool dark_ = false;
    bool complete_ = false;
    bool highlighted_ = false;
    QString shown_;
    QString parsedText_; // what the highlighter was asked for: the shown text without an ellipsis
    QList<Row> rows_;
    int columns_ = 0;
    HighlightedCodePtr result_;
    QStringList colourNames_; // by scope index
    qsizetype selectionStart_ = 0;
    qsizetype selectionEnd_ = 0;
    QPointer<CodeHighlighter> highlighter_;
};
