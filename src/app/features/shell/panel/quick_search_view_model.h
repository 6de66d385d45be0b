#pragma once

#include "features/shell/panel/panel_clip_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class Theme;
namespace bridge {
class Messenger;
}

// Quick Paste: the search (150 ms after the last keystroke), the kind filter, the highlighted
// result, the size the host gives the surface, and pasting the chosen clip into the application
// that was in front when the hotkey fired.
class QuickSearchViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel host makes Quick Paste's view model.")
    Q_PROPERTY(QString query READ query NOTIFY resultsChanged)
    Q_PROPERTY(int focusedIndex READ focusedIndex NOTIFY focusChanged)
    Q_PROPERTY(QString kindFilter READ kindFilter NOTIFY resultsChanged)
    Q_PROPERTY(QString kindFilterLabel READ kindFilterLabel NOTIFY resultsChanged)
    // {name, label, icon} of each kind the filter menu offers.
    Q_PROPERTY(QVariantList filterKinds READ filterKinds CONSTANT)
    Q_PROPERTY(QObject *results READ resultsModel CONSTANT)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY resultsChanged)
    // The highlighted result's roles (as the results list has them), empty with none.
    Q_PROPERTY(QVariantMap focusedClip READ focusedClip NOTIFY focusChanged)
    // Results or a query: the window grows below the search bar.
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY resultsChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY resultsChanged)
    Q_PROPERTY(QSize surfaceSize READ surfaceSize NOTIFY surfaceChanged)
    // Pasting into other applications is not possible here (a Wayland session): the dialog shows.
    Q_PROPERTY(bool permissionDialogShown READ permissionDialogShown NOTIFY permissionChanged)
    // The dialog's clip went onto the clipboard instead, for the user to paste.
    Q_PROPERTY(bool clipOnClipboard READ clipOnClipboard NOTIFY permissionChanged)
public:
    struct Services
    {
        AppDatabase *database = nullptr;
        Theme *theme = nullptr;
        // The panel engine's messenger: the quick-search and clipboard channels.
        bridge::Messenger *messenger = nullptr;
        std::function<void(const QString &event, const QVariantMap &parameters)> track;
        // Puts a clip on the clipboard (where it cannot be pasted for the user); true when it is there.
        std::function<QCoro::Task<bool>(ClipboardItem)> copyItem;
    };
    static constexpr int debounceMs = 150;
    static constexpr double surfaceTop = 72.0;

    explicit QuickSearchViewModel(Services services, QObject *parent = nullptr);
    ~QuickSearchViewModel() override;

    QString query() const { return query_; }
    int focusedIndex() const { return focusedIndex_; }
    QString kindFilter() const;
    QString kindFilterLabel() const;
    QVariantList filterKinds() const;
    PanelClipListModel *results() const { return results_.get(); }
    QObject *resultsModel() const { return results_.get(); }
    int resultCount() const { return results_->count(); }
    bool hasContent() const;
    QVariantMap focusedClip() const;
    bool searching() const { return debounce_.isActive(); }
    QSize surfaceSize() const { return surface_; }
    bool permissionDialogShown() const { return permissionDialogShown_; }
    bool clipOnClipboard() const { return clipOnClipboard_; }

    // The field's text changed: the search follows after the debounce.
    Q_INVOKABLE void setText(const QString &text);
    // Runs a pending search now (tests and Enter right after typing).
    Q_INVOKABLE void flush();
    Q_INVOKABLE void focusNext();
    Q_INVOKABLE void focusPrevious();
    Q_INVOKABLE void setFocusedIndex(int index);
    // Enter: the highlighted result, else the first.
    Q_INVOKABLE void submitFocused();
    Q_INVOKABLE void select(int index);
    // An empty name clears the filter.
    Q_INVOKABLE void setKindFilter(const QString &kindName);
    Q_INVOKABLE void dismiss();
    // The screen's available size: the surface follows it and the results.
    Q_INVOKABLE void setScreenSize(const QSize &size);
    // The filter menu needs the results' room while it is open.
    Q_INVOKABLE void setMenuOpen(bool open);
    Q_INVOKABLE void openAccessibilitySettings();
    Q_INVOKABLE void closePermissionDialog();
    // The excerpt around the query: {before, match, after}, or empty when the text has no match.
    Q_INVOKABLE QVariantMap snippet(const QString &text) const;
    Q_INVOKABLE QString oneLine(const QString &text) const;

    // Pastes a clip; true when it reached the target.
    QCoro::Task<bool> paste(ClipboardItem clip);

signals:
    void resultsChanged();
    void focusChanged();
    void surfaceChanged();
    void permissionChanged();

private:
    void applyText();
    void runQuery();
    void updateSurface();

    Services services_;
    QString text_;
    QString query_;
    int focusedIndex_ = -1;
    std::optional<ClipboardItemType> kindFilter_;
    QTimer debounce_;
    std::unique_ptr<PanelClipListModel> results_;
    QSize screen_{1280, 800};
    QSize surface_;
    bool permissionDialogShown_ = false;
    bool clipOnClipboard_ = false;
    bool menuOpen_ = false;
};
