/*
 * Builds a non-modal dialog on the heap and fills a list from the installed applications, storing
 * each row's index into that list as item data. The search text filters the rows. The done
 * callback is called when the dialog finishes. Because the dialog deletes itself on close, the
 * finished handler's captures keep the callback and the application list alive.
 */
#include "platform/ApplicationChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace ApplicationChooser {

void choose(std::function<void(std::optional<DesktopApplication>)> done)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("applicationChooser"));
    dialog->setWindowTitle(QStringLiteral("Choose an Application"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(420, 520);

    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Choose an app whose copies Copyloom should not save."), dialog));
    auto *search = new QLineEdit(dialog);
    search->setPlaceholderText(QStringLiteral("Search"));
    layout->addWidget(search);
    auto *list = new QListWidget(dialog);
    list->setIconSize(QSize(24, 24));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ignore"));
    layout->addWidget(buttons);

    const QList<DesktopApplication> apps = DesktopApplications::installed();
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const DesktopApplication &app = apps.at(i);
        auto *item = new QListWidgetItem(DesktopApplications::icon(app), app.name, list);
        // The row keeps its index into apps, which the finished handler uses to return the
        // matching entry.
        item->setData(Qt::UserRole, int(i));
    }

    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString &text) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            // Rows are hidden rather than removed, so every stored index stays valid. An empty or
            // blank search matches every name.
            item->setHidden(!item->text().contains(text.trimmed(), Qt::CaseInsensitive));
        }
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Activating a row, for example by double-click or Enter, accepts just like the Ignore button.
    QObject::connect(list, &QListWidget::itemActivated, dialog, &QDialog::accept);

    // Held in a shared pointer, so the copies of the finished handler all call the one callback.
    auto callback = std::make_shared<std::function<void(std::optional<DesktopApplication>)>>(std::move(done));
    QObject::connect(dialog, &QDialog::finished, dialog, [list, apps, callback](int result) {
        QListWidgetItem *item = list->currentItem();
        // An accepted dialog still reports nothing when no row is current or the current row is
        // filtered out, so a hidden row is never returned.
        if (result == QDialog::Accepted && item && !item->isHidden())
            (*callback)(apps.at(item->data(Qt::UserRole).toInt()));
        else
            (*callback)(std::nullopt);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace ApplicationChooser
