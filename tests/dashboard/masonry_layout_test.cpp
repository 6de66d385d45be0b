/*
 * Tests MasonryLayout, which places cards one by one into the column whose bottom is highest, ties
 * going left, with a fixed gap between cards in a column; dashboardCardHeight, which estimates a
 * card's height from its kind, text, width and text scale; and MasonryModel, which lays out the
 * rows of a source model and lists only those reaching into the window set by setViewTop and
 * setViewBottom. Later tests build on the earlier ones: the model is checked against the same
 * rules of placement and overlap that the layout tests pin down.
 */
#include "features/shell/dashboard/card_height.h"
#include "features/shell/dashboard/masonry_layout.h"
#include "features/shell/dashboard/masonry_model.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

struct Expected
{
    int column;
    qreal y;
};

// Appends the heights in order, one card each, into a fresh layout.
MasonryLayout laidOut(int columns, qreal gap, const std::vector<qreal> &heights)
{
    MasonryLayout layout(columns, gap);
    for (qreal height : heights)
        layout.append(height);
    return layout;
}

} // namespace

// With gap 10 and three columns, heights 100, 200 and 150 end their columns at 110, 210 and 160
// once the gap is added, so the fourth card goes to column 0 at y 110. The total height, 200, is
// the lowest card bottom without a trailing gap.
TEST(MasonryLayout, EachCardGoesIntoTheColumnThatEndsHighest)
{
    const struct
    {
        const char *why;
        int columns;
        std::vector<qreal> heights;
        std::vector<Expected> places;
        qreal height;
    } cases[] = {
        {"one column stacks in order", 1, {100, 50, 70}, {{0, 0}, {0, 110}, {0, 170}}, 240},
        {"the first row fills left to right", 3, {100, 200, 150}, {{0, 0}, {1, 0}, {2, 0}}, 200},
        {"a short card lets its column take the next one", 3, {100, 200, 150, 80}, {{0, 0}, {1, 0}, {2, 0}, {0, 110}}, 200},
        {"equal ends go to the leftmost column", 2, {100, 100, 60, 60}, {{0, 0}, {1, 0}, {0, 110}, {1, 110}}, 170},
        {"a tall card keeps its column busy", 2, {400, 100, 100, 100, 100}, {{0, 0}, {1, 0}, {1, 110}, {1, 220}, {1, 330}}, 430},
        {"more columns than cards", 3, {90}, {{0, 0}}, 90},
        {"no cards", 2, {}, {}, 0},
        {"zero columns count as one", 0, {10, 10}, {{0, 0}, {0, 20}}, 30},
    };
    for (const auto &c : cases) {
        const MasonryLayout layout = laidOut(c.columns, 10, c.heights);
        ASSERT_EQ(layout.count(), int(c.places.size())) << c.why;
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(layout.place(int(i)).column, c.places[i].column) << c.why << ", card " << i;
            EXPECT_EQ(layout.place(int(i)).y, c.places[i].y) << c.why << ", card " << i;
            // Each place keeps the card's own height unchanged.
            EXPECT_EQ(layout.place(int(i)).height, c.heights[i]) << c.why << ", card " << i;
        }
        EXPECT_EQ(layout.height(), c.height) << c.why;
    }
}

TEST(MasonryLayout, AppendingKeepsThePlacesOfCardsAlreadyLaidOut)
{
    // Seven cards as a first page; five more are appended below, as a second page would be.
    const std::vector<qreal> firstPage{120, 300, 90, 200, 150, 80, 260};
    MasonryLayout layout = laidOut(3, 14, firstPage);
    std::vector<MasonryLayout::Place> before;
    for (int i = 0; i < layout.count(); ++i)
        before.push_back(layout.place(i));
    for (qreal height : {100, 400, 50, 50, 220})
        layout.append(height);
    for (int i = 0; i < int(before.size()); ++i) {
        EXPECT_EQ(layout.place(i).column, before[size_t(i)].column) << i;
        EXPECT_EQ(layout.place(i).y, before[size_t(i)].y) << i;
    }
    // The whole list laid out at once lands in the same places as page after page.
    const MasonryLayout once = laidOut(3, 14, {120, 300, 90, 200, 150, 80, 260, 100, 400, 50, 50, 220});
    for (int i = 0; i < once.count(); ++i) {
        EXPECT_EQ(layout.place(i).column, once.place(i).column) << i;
        EXPECT_EQ(layout.place(i).y, once.place(i).y) << i;
    }
}

TEST(MasonryLayout, ChangingTheColumnCountPlacesTheCardsAnew)
{
    const std::vector<qreal> heights{100, 200, 150, 80, 60};
    MasonryLayout layout = laidOut(3, 10, heights);
    EXPECT_EQ(layout.place(4).column, 2); // 0 ends at 200, 1 at 210, 2 at 160
    // reset takes a new column count and gap and starts empty. Appending again with two columns
    // gives 100 in column 0 (bottom 110), 200 in column 1 (bottom 210), 150 at 110 in column 0, 80
    // at 210 in column 1 and 60 at 270 in column 0.
    layout.reset(2, 10);
    for (qreal height : heights)
        layout.append(height);
    const std::vector<Expected> twoColumns{{0, 0}, {1, 0}, {0, 110}, {1, 210}, {0, 270}};
    EXPECT_EQ(layout.columns(), 2);
    for (size_t i = 0; i < twoColumns.size(); ++i) {
        EXPECT_EQ(layout.place(int(i)).column, twoColumns[i].column) << i;
        EXPECT_EQ(layout.place(int(i)).y, twoColumns[i].y) << i;
    }
}

TEST(MasonryLayout, TheCardsWithinAStretchAreOneRunOfIndices)
{
    // Column 0: 0 [0,100) 4 [110,160) 5 [170,270); column 1: 1 [0,300);
    // column 2: 2 [0,50) 3 [60,160) 6 [170,220) 7 [230,530).
    const MasonryLayout layout = laidOut(3, 10, {100, 300, 50, 100, 50, 100, 50, 300});
    ASSERT_EQ(layout.place(5).column, 0);
    ASSERT_EQ(layout.place(7).column, 2);
    const struct
    {
        qreal top, bottom;
        int first, last;
    } cases[] = {
        {0, 10, 0, 2},       // the first row
        {100, 110, 1, 3},    // the gap under card 0: cards 1 and 3 reach into it
        {225, 229, 1, 5},    // 1 and 5 (2..4 come along), not 6 above nor 7 below
        {300, 330, 7, 7},    // the tall card 1 ends at 300
        {530, 1000, 0, -1},  // below every card
        {-500, -1, 0, -1},   // above them
    };
    for (const auto &c : cases) {
        // Returns the lowest and highest index of the cards overlapping the stretch; cards between
        // those indices come along even if they do not overlap, and an empty result is 0 and -1.
        // Touching at an edge does not count: in 100..110, card 0 ends at 100 and card 4 starts at
        // 110, and both are left out.
        const auto [first, last] = layout.indicesWithin(c.top, c.bottom);
        EXPECT_EQ(first, c.first) << c.top << ".." << c.bottom;
        EXPECT_EQ(last, c.last) << c.top << ".." << c.bottom;
    }
}

TEST(CardHeight, FollowsTheKindAndHowMuchThereIsToShow)
{
    // Every height below uses a 300-wide card at text scale 1, unless a call gives its own.
    const auto height = [](CardContent card) { return dashboardCardHeight(card, 300, 1); };
    const CardContent shortText{.type = "plainText", .title = "hello"};
    const CardContent longText{.type = "plainText", .title = QString(500, 'x')};
    const CardContent longerText{.type = "plainText", .title = QString(5000, 'x')};
    EXPECT_GT(height(longText), height(shortText));
    // 500 and 5000 characters both fill the four-line limit, so their heights match.
    EXPECT_EQ(height(longText), height(longerText)) << "titles stop at four lines";
    EXPECT_GT(height({.type = "plainText", .title = "hello", .body = "more"}), height(shortText));

    const auto code = [](int lines) {
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("line();");
        return CardContent{.type = "codeSnippet", .title = "line();", .textContent = text.join('\n')};
    };
    EXPECT_GT(height(code(6)), height(code(2)));
    // 12 and 40 lines reach the same height, so the limit lies at 12 lines or fewer.
    EXPECT_EQ(height(code(40)), height(code(12))) << "code stops at its line limit";

    // A masked card gives nothing of its content away, its height neither.
    EXPECT_EQ(height({.type = "password", .title = QString(300, 'x'), .masked = true}),
              height({.type = "password", .title = "x", .masked = true}));
    // A link card keeps its height when its preview arrives.
    EXPECT_EQ(height({.type = "link", .title = "https://a.example"}), height({.type = "link", .title = QString(400, 'a')}));
    // Larger text, taller cards.
    EXPECT_GT(dashboardCardHeight(longText, 300, 1.3), height(longText));
    // Narrower cards wrap into more lines.
    const CardContent twoLines{.type = "plainText", .title = QString(60, 'x')};
    // The same 60 characters wrap into more lines at width 150 than at 300.
    EXPECT_GT(dashboardCardHeight(twoLines, 150, 1), height(twoLines));
}

namespace {

QStandardItemModel *clipModel(QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    // Roles type, title and sensitive, from Qt::UserRole on, as the masonry model reads them by
    // name.
    model->setItemRoleNames({{Qt::UserRole, "type"}, {Qt::UserRole + 1, "title"}, {Qt::UserRole + 2, "sensitive"}});
    return model;
}

void addClips(QStandardItemModel *model, int count, int titleLength)
{
    QList<QStandardItem *> rows;
    for (int i = 0; i < count; ++i) {
        auto *item = new QStandardItem;
        item->setData(QStringLiteral("plainText"), Qt::UserRole);
        // Lengths that vary so the cards have several heights.
        item->setData(QString((titleLength + 37 * (model->rowCount() + i)) % 160 + 1, QLatin1Char('w')), Qt::UserRole + 1);
        item->setData(false, Qt::UserRole + 2);
        model->appendRow(item);
    }
}

} // namespace

TEST(MasonryModel, ListsTheCardsNearTheViewAndKeepsPlacesWhenAPageIsAppended)
{
    QObject owner;
    QStandardItemModel *clips = clipModel(&owner);
    addClips(clips, 60, 10);
    MasonryModel masonry;
    // The tester aborts on any inconsistent model signal or index, including those from rows being
    // listed and unlisted.
    QAbstractItemModelTester tester(&masonry, QAbstractItemModelTester::FailureReportingMode::Fatal);
    masonry.setColumns(3);
    masonry.setCardWidth(280);
    masonry.setSpacing(14);
    masonry.setViewBottom(600);
    // The window is set before the source, so the first layout already lists only the cards near
    // the top.
    masonry.setSource(clips);

    // Maps each listed row back to its source row.
    const auto listed = [&] {
        std::vector<int> rows;
        for (int row = 0; row < masonry.rowCount(); ++row)
            rows.push_back(masonry.sourceRow(row));
        return rows;
    };
    ASSERT_GT(masonry.rowCount(), 3);
    ASSERT_LT(masonry.rowCount(), 60) << "only the cards near the view are listed";
    const int roleY = MasonryModel::CardYRole;
    for (int row = 0; row < masonry.rowCount(); ++row)
        EXPECT_LT(masonry.index(row).data(roleY).toReal(), 600);
    EXPECT_EQ(masonry.index(0).data(Qt::UserRole).toString(), "plainText") << "the clip's own roles pass through";

    std::vector<MasonryLayout::Place> before;
    for (int row = 0; row < 60; ++row)
        before.push_back(masonry.placeOf(row));
    const qreal heightBefore = masonry.contentHeight();
    // Forty more source rows extend the layout: content grows, and the first sixty places stay
    // put.
    addClips(clips, 40, 50);
    EXPECT_GT(masonry.contentHeight(), heightBefore);
    for (int row = 0; row < 60; ++row) {
        EXPECT_EQ(masonry.placeOf(row).column, before[size_t(row)].column) << row;
        EXPECT_EQ(masonry.placeOf(row).y, before[size_t(row)].y) << row;
    }

    // Scrolling moves the listed run: what is listed is exactly what reaches into the view.
    for (qreal top : {0.0, 300.0, 1200.0, 700.0, 5000.0, 0.0}) {
        masonry.setViewTop(top);
        masonry.setViewBottom(top + 600);
        std::vector<int> expected;
        // The ends of the listed run in source rows, or 0 and -1 when nothing is listed.
        const auto [first, last] = std::pair{listed().empty() ? 0 : listed().front(), listed().empty() ? -1 : listed().back()};
        for (int row = 0; row < 100; ++row) {
            const auto place = masonry.placeOf(row);
            // The same half-open overlap as the layout's indicesWithin: a card counts if it starts
            // above the window bottom and ends below its top.
            if (place.y < top + 600 && place.y + place.height > top)
                expected.push_back(row);
        }
        if (expected.empty()) {
            EXPECT_EQ(masonry.rowCount(), 0) << top;
            continue;
        }
        // Only the ends are compared, since the listed run may include cards between them that do
        // not overlap.
        EXPECT_EQ(first, expected.front()) << top;
        EXPECT_EQ(last, expected.back()) << top;
    }

    // Fewer columns: laid out anew.
    masonry.setColumns(1);
    for (int row = 1; row < 100; ++row)
        EXPECT_GT(masonry.placeOf(row).y, masonry.placeOf(row - 1).y) << row;
}
