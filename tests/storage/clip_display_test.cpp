/*
 * Checks the pure text rules of ClipDisplay with table-driven cases: titles, bodies, masks,
 * sensitivity, the source line, relative ages and trash expiry labels. It then checks that
 * ClipListModel rows carry those results as roles, using an injected clock. Age and expiry roles
 * must refresh on the shared minute tick, and accent colours on a theme mode change.
 */
#include "core/controls/theme.h"
#include "core/utils/minute_tick.h"
#include "data/local/clip_display.h"
#include "data/local/clip_list_model.h"
#include "data/local/clip_lists.h"
#include "storage_fixture.h"

#include <QSignalSpy>

namespace {

// The optional edit callback sets other fields before the item is returned, so each table case
// stays a single expression.
ClipboardItem clip(ClipboardItemType type, std::optional<QString> text, void (*edit)(ClipboardItem &) = nullptr)
{
    ClipboardItem item = ClipboardItem::create(type, {.textContent = std::move(text)});
    if (edit)
        edit(item);
    return item;
}

// 80 'a' then 20 'b': an 80-character title cut is all 'a', and the body is exactly the 'b's.
// long200 adds 120 'c', exceeding the 100-character body limit.
const QString long100 = QString(80, QLatin1Char('a')) + QString(20, QLatin1Char('b'));
const QString long200 = QString(80, QLatin1Char('a')) + QString(120, QLatin1Char('c'));
// Sensitive kinds and vault items are masked with 24 bullets whatever the length, as "sk-123" and
// "hunter2!" show.
const QString bullets24(24, QChar(0x2022));

} // namespace

TEST(ClipDisplay, TitleBodyAndMaskPerKind)
{
    struct Case
    {
        const char *why;
        ClipboardItem item;
        QString title;
        std::optional<QString> body;
        QString masked;
    };
    // Worked cut: the 79 'a', the two-unit emoji and "zz" make 83 units. A cut at 80 would split
    // the emoji, so the title keeps 79 'a' plus an ellipsis and the body starts at the emoji.
    // Bodies over 100 characters get an ellipsis too. Emails and phones are never cut. Code keeps
    // its full text as title with the second line as body. A link's later lines are joined with
    // spaces and trimmed. Cards mask as four groups of four, even in the vault.
    const Case cases[] = {
        {"short text", clip(ClipboardItemType::plainText, "hello"), "hello", std::nullopt, "hello"},
        {"long text: cut at 80, the rest is the body", clip(ClipboardItemType::plainText, long100),
         QString(80, QLatin1Char('a')) + QChar(0x2026), QString(20, QLatin1Char('b')), QString(80, QLatin1Char('a')) + QChar(0x2026)},
        {"very long text: body cut at 100", clip(ClipboardItemType::plainText, long200),
         QString(80, QLatin1Char('a')) + QChar(0x2026), QString(100, QLatin1Char('c')) + QChar(0x2026),
         QString(80, QLatin1Char('a')) + QChar(0x2026)},
        {"a cut never splits a character of two units",
         clip(ClipboardItemType::plainText, QString(79, QLatin1Char('a')) + QString::fromUtf8("😀") + "zz"),
         QString(79, QLatin1Char('a')) + QChar(0x2026), QString::fromUtf8("😀") + "zz", QString(79, QLatin1Char('a')) + QChar(0x2026)},
        {"address body like text", clip(ClipboardItemType::address, long100), QString(80, QLatin1Char('a')) + QChar(0x2026),
         QString(20, QLatin1Char('b')), QString(80, QLatin1Char('a')) + QChar(0x2026)},
        {"colour: the code", clip(ClipboardItemType::colorCode, " #FF0000 ", [](ClipboardItem &i) { i.colorHex = "#FF0000"; }),
         "#FF0000", std::nullopt, "#FF0000"},
        {"colour without a code: the text", clip(ClipboardItemType::colorCode, "rgb(1, 2, 3)"), "rgb(1, 2, 3)", std::nullopt,
         "rgb(1, 2, 3)"},
        {"image with a title", clip(ClipboardItemType::image, std::nullopt, [](ClipboardItem &i) {
             // The custom title is trimmed before use.
             i.customTitle = "  Logo ";
             i.imageFileName = "logo.png";
         }),
         "Logo", std::nullopt, "Logo"},
        {"image: blank title, file name", clip(ClipboardItemType::image, std::nullopt, [](ClipboardItem &i) {
             // A title that is blank after trimming falls back to the file name.
             i.customTitle = "  ";
             i.imageFileName = "logo.png";
         }),
         "logo.png", std::nullopt, "logo.png"},
        {"screenshot: the source detail", clip(ClipboardItemType::screenshot, std::nullopt,
                                               [](ClipboardItem &i) { i.sourceDetail = "Screen 1"; }),
         "Screen 1", std::nullopt, "Screen 1"},
        {"screenshot: nothing known", clip(ClipboardItemType::screenshot, std::nullopt), "Screenshot", std::nullopt, "Screenshot"},
        {"image: nothing known", clip(ClipboardItemType::image, std::nullopt), "Image", std::nullopt, "Image"},
        {"phone in full", clip(ClipboardItemType::phoneNumber, "+1 555 0100"), "+1 555 0100", std::nullopt, "+1 555 0100"},
        {"email in full, however long", clip(ClipboardItemType::email, QString(90, QLatin1Char('m')) + "@x.io"),
         QString(90, QLatin1Char('m')) + "@x.io", std::nullopt, QString(90, QLatin1Char('m')) + "@x.io"},
        {"code: second line as body", clip(ClipboardItemType::codeSnippet, "def f():\n  return 1\n"), "def f():\n  return 1\n",
         QString("  return 1"), "def f():\n  return 1\n"},
        {"one-line code: no body", clip(ClipboardItemType::codeSnippet, "x = 1;"), "x = 1;", std::nullopt, "x = 1;"},
        {"link: first line, the rest joined", clip(ClipboardItemType::link, "https://a.io\nA page\nabout a \n"), "https://a.io",
         QString("A page about a"), "https://a.io"},
        {"link alone", clip(ClipboardItemType::link, "https://a.io"), "https://a.io", std::nullopt, "https://a.io"},
        {"payment card", clip(ClipboardItemType::creditCard, "4111 1111 1111 1111"), "4111 1111 1111 1111", std::nullopt,
         QString::fromUtf8("•••• •••• •••• ••••")},
        {"API key", clip(ClipboardItemType::sensitiveData, "sk-123"), "sk-123", std::nullopt, bullets24},
        {"password", clip(ClipboardItemType::password, "hunter2!"), "hunter2!", std::nullopt, bullets24},
        {"locked text", clip(ClipboardItemType::plainText, "secret plan", [](ClipboardItem &i) { i.isVaultItem = true; }),
         "secret plan", std::nullopt, bullets24},
        {"locked payment card keeps the card mask",
         clip(ClipboardItemType::creditCard, "4111", [](ClipboardItem &i) { i.isVaultItem = true; }), "4111", std::nullopt,
         QString::fromUtf8("•••• •••• •••• ••••")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClipDisplay::title(c.item), c.title) << c.why;
        EXPECT_EQ(ClipDisplay::body(c.item), c.body) << c.why;
        EXPECT_EQ(ClipDisplay::maskedTitle(c.item), c.masked) << c.why;
    }
}

TEST(ClipDisplay, SensitiveAndSourceLine)
{
    // Sensitive by kind (password) or by being a vault item, whatever the kind. An ordinary email
    // is not sensitive.
    EXPECT_TRUE(ClipDisplay::isSensitive(clip(ClipboardItemType::password, "x")));
    EXPECT_TRUE(ClipDisplay::isSensitive(clip(ClipboardItemType::link, "x", [](ClipboardItem &i) { i.isVaultItem = true; })));
    EXPECT_FALSE(ClipDisplay::isSensitive(clip(ClipboardItemType::email, "x")));

    auto both = clip(ClipboardItemType::plainText, "x", [](ClipboardItem &i) {
        i.sourceApp = "Firefox";
        i.sourceDetail = " Inbox ";
    });
    // App and detail are joined with a middle dot, and the detail is trimmed. Either part alone
    // stands without a separator, and neither gives an empty string.
    EXPECT_EQ(ClipDisplay::sourceLine(both), QString::fromUtf8("Firefox · Inbox"));
    auto detailOnly = clip(ClipboardItemType::plainText, "x", [](ClipboardItem &i) { i.sourceDetail = "Inbox"; });
    EXPECT_EQ(ClipDisplay::sourceLine(detailOnly), "Inbox");
    EXPECT_EQ(ClipDisplay::sourceLine(clip(ClipboardItemType::plainText, "x")), "");
}

TEST(ClipDisplay, TimeAgoAndExpiry)
{
    // A fixed now keeps every label independent of the real clock.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1765800000123LL);
    const struct
    {
        qint64 secondsAgo;
        const char *label;
    } ages[] = {{-30, "0s ago"}, {0, "0s ago"}, {59, "59s ago"}, {60, "1m ago"}, {3599, "59m ago"}, {3600, "1h ago"},
                {86399, "23h ago"}, {86400, "1d ago"}, {400 * 86400, "400d ago"}};
    // Future times clamp to "0s ago". The unit changes at 60, 3600 and 86400 seconds, each value
    // rounds down, and days never roll into a larger unit (400d).
    for (const auto &a : ages)
        EXPECT_EQ(ClipDisplay::timeAgo(now.addSecs(-a.secondsAgo), now), QString::fromLatin1(a.label)) << a.secondsAgo;

    // Trace against the 30-day limit: 26 days plus 1 s leaves just under 4 days, shown as 3 and
    // urgent. Exactly 26 days leaves 4, which is not urgent. Under one day left, or already past
    // the limit at 45 days, reads "Expires today".
    const qint64 day = 86400;
    const struct
    {
        qint64 trashedSecondsAgo;
        const char *label;
        bool urgent;
    } expiries[] = {{0, "Expires in 30 days", false}, {day * 26 + 1, "Expires in 3 days", true},
                    {day * 26, "Expires in 4 days", false}, {day * 28 + 60, "Expires in 1 day", true},
                    {day * 29 + 60, "Expires today", true}, {day * 45, "Expires today", true}};
    for (const auto &e : expiries) {
        EXPECT_EQ(ClipDisplay::expiry(now.addSecs(-e.trashedSecondsAgo), now),
                  (ClipDisplay::Expiry{QString::fromLatin1(e.label), e.urgent}))
            << e.trashedSecondsAgo;
    }
}

class ClipListRolesTest : public StorageTest
{
protected:
    // The lists are built over the fixture's database, the one the inserts below write to.
    ClipListRolesTest() : lists(*database) {}
    ClipLists lists;
};

TEST_F(ClipListRolesTest, RowsCarryWhatACardShows)
{
    // Offsets 0, 90 000 and 200 000 make the rows read code, password, colour. The password's 90
    // seconds show as "1m ago".
    auto password = textClip(QStringLiteral("hunter2!"), std::nullopt, 90 * 1000, ClipboardItemType::password);
    password.sourceApp = QStringLiteral("KeePassXC");
    auto code = textClip(QStringLiteral("fn main() {\n}"), std::nullopt, 0, ClipboardItemType::codeSnippet);
    code.detectedLanguage = QStringLiteral("rust");
    auto colour = textClip(QStringLiteral(" rgb(255, 0, 0)"), std::nullopt, 200 * 1000, ClipboardItemType::colorCode);
    colour.colorHex = QStringLiteral("#FF0000");
    ASSERT_TRUE(clips().insertItem(password));
    ASSERT_TRUE(clips().insertItem(code));
    ASSERT_TRUE(clips().insertItem(colour));

    ClipListModel *model = lists.allItems();
    // The injected clock makes the age and expiry roles use the fixture's now.
    model->setClock([this] { return now; });
    ASSERT_EQ(model->count(), 3);
    auto role = [&](int row, int r) { return model->index(row).data(r); };
    // The kind label comes from detectedLanguage, and the body is the code's second line.
    EXPECT_EQ(role(0, ClipListModel::KindLabelRole).toString(), "Rust Snippet");
    EXPECT_EQ(role(0, ClipListModel::KindIconRole).toString(), "code");
    EXPECT_EQ(role(0, ClipListModel::BodyRole).toString(), "}");
    EXPECT_EQ(role(0, ClipListModel::AgeRole).toString(), "0s ago");
    EXPECT_EQ(role(1, ClipListModel::TitleRole).toString(), "hunter2!");
    EXPECT_EQ(role(1, ClipListModel::MaskedTitleRole).toString(), bullets24);
    EXPECT_TRUE(role(1, ClipListModel::SensitiveRole).toBool());
    EXPECT_TRUE(role(1, ClipListModel::BodyRole).isNull());
    EXPECT_EQ(role(1, ClipListModel::SourceLineRole).toString(), "KeePassXC");
    EXPECT_EQ(role(1, ClipListModel::AgeRole).toString(), "1m ago");
    // An active clip has no expiry, so the label is empty.
    EXPECT_EQ(role(1, ClipListModel::ExpiryLabelRole).toString(), "");
    EXPECT_EQ(role(1, ClipListModel::AccentRole).value<QColor>(), LmPalette::light().kindAccents[11]);
    EXPECT_EQ(role(1, ClipListModel::KeyRole).toString(), password.id);

    // A colour: first as it was copied, then in the other two notations; other kinds have none.
    const QVariantMap formats = role(2, ClipListModel::ColorFormatsRole).toMap();
    // The primary format keeps the notation as copied, with the leading space trimmed. The other
    // two notations follow as secondary.
    EXPECT_EQ(formats.value("color").value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(formats.value("primary").toString(), "rgb(255, 0, 0)");
    EXPECT_EQ(formats.value("secondary").toStringList(), QStringList({"#FF0000", "hsl(0, 100%, 50%)"}));
    EXPECT_TRUE(role(0, ClipListModel::ColorFormatsRole).isNull());
}

TEST_F(ClipListRolesTest, TheMinuteTickAndTheThemeRefreshTheirRoles)
{
    ASSERT_TRUE(clips().insertItem(textClip(QStringLiteral("old news"))));
    auto trashed = textClip(QStringLiteral("gone"), std::nullopt, 0);
    ASSERT_TRUE(clips().insertItem(trashed));
    clips().deleteItem(trashed.id);
    ClipListModel *model = lists.allItems();
    ClipListModel *bin = lists.trashedItems();
    QDateTime clock = now;
    model->setClock([&] { return clock; });
    bin->setClock([&] { return clock; });
    ASSERT_EQ(bin->count(), 1);
    EXPECT_EQ(bin->index(0).data(ClipListModel::ExpiryLabelRole).toString(), "Expires in 30 days");

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    clock = now.addSecs(3 * 3600);
    // Moving the clock alone emits nothing; only the tick makes the model announce new ages.
    EXPECT_EQ(changed.count(), 0);
    emit MinuteTick::shared()->tick();
    ASSERT_EQ(changed.count(), 1);
    // The third dataChanged argument is the list of changed roles.
    EXPECT_TRUE(changed[0][2].value<QList<int>>().contains(ClipListModel::AgeRole));
    EXPECT_EQ(model->index(0).data(ClipListModel::AgeRole).toString(), "3h ago");
    // No tick is sent here: the expiry is computed from the clock when the data is read. 27 days
    // leaves 3, which is urgent, as in the expiry table.
    clock = now.addDays(27);
    EXPECT_EQ(bin->index(0).data(ClipListModel::ExpiryLabelRole).toString(), "Expires in 3 days");
    EXPECT_TRUE(bin->index(0).data(ClipListModel::ExpiryUrgentRole).toBool());

    Theme theme(nullptr);
    model->setTheme(&theme);
    // Cleared after setTheme, so only the mode change is counted. At least one signal is needed,
    // and the last one must name the accent role.
    changed.clear();
    theme.setMode(QStringLiteral("dark"));
    ASSERT_GE(changed.count(), 1);
    EXPECT_TRUE(changed.last()[2].value<QList<int>>().contains(ClipListModel::AccentRole));
    EXPECT_EQ(model->index(0).data(ClipListModel::AccentRole).value<QColor>(), LmPalette::dark().kindAccents[0]);
}
