/*
 * Checks the clipboard classifier through its public entry points: detect for whole texts, and the
 * narrower helpers for secrets, entropy, Luhn, image kinds, item creation and the kinds a user may
 * pick by hand. Most tests give a table of text and expected kind to expectKinds, which runs
 * detect on each row. Other tests call the helpers directly to pin limits that detect alone would
 * hide, such as token lengths, entropy counted over code points, and how a clip's image content
 * decides its manual kinds.
 */
#include "features/clipboard/services/type_detector.h"

#include <gtest/gtest.h>

namespace {

using T = ClipboardItemType;

// One table row: the input text and the kind detect must give for it.
struct KindCase
{
    QString text;
    ClipboardItemType type;
};

// Builds a one-character string from a UTF-16 code unit, so rows can splice in characters such as
// the no-break space or the long s without writing them literally.
QString u(char16_t c)
{
    return QString(QChar(c));
}

// Keeps failure messages short: a 120-character text prints its first 80 characters and an
// ellipsis, while a text of 80 or fewer prints whole.
QString describe(const QString &text)
{
    return text.size() > 80 ? text.left(80) + "…" : text;
}

// Compares kind names rather than enum values so that a failing row prints readable names, and
// uses EXPECT so that every row is checked even after one fails.
void expectKinds(std::initializer_list<KindCase> cases)
{
    for (const auto &c : cases) {
        EXPECT_EQ(ClipboardItemTypes::name(TypeDetector::detect(c.text).type), ClipboardItemTypes::name(c.type))
            << "text: " << qPrintable(describe(c.text));
    }
}

TEST(TypeDetectorSensitive, KeyNamesAssignmentsPrefixesAndTokens)
{
    // Rows cover the routes to sensitive data seen here: key names anywhere in the lowered text,
    // upper-case NAME=value assignments, case-sensitive prefixes ("Bearer" but not "bearer"), and
    // mixed tokens. Worked entropy for the last two: "Tr0ub4dor&3xQ" has 13 characters with "r"
    // twice, giving about 3.55; "Passw0rd!x#Z" has 12 with "s" twice, giving 10/12·log2 12 +
    // 2/12·log2 6 ≈ 3.42.
    expectKinds({
        {"config api_key here", T::sensitiveData},
        {"export CLIENT_SECRET here", T::sensitiveData}, // lower-cased before the search
        {"DATABASE_URL=postgres://db", T::sensitiveData},
        {"some notes\nAWS_REGION=eu-west-1", T::sensitiveData},
        {"Db=postgres", T::plainText},        // the name needs three upper-case characters
        {"AWS_REGION= eu", T::plainText},     // no value right after "="
        {"sk-abc", T::sensitiveData},
        {"pk-abc", T::sensitiveData},
        {"ghp_abc", T::sensitiveData},
        {"xoxb-123", T::sensitiveData},
        {"Bearer abc", T::sensitiveData},
        {"bearer abc", T::plainText},
        {"aZ3kP9qL2mX7vB1nR8tY4wC6hJ0dF5gS2eU7iO3p", T::sensitiveData},
        {QString(40, u'a'), T::plainText},
        {"Tr0ub4dor&3xQ", T::sensitiveData},  // short token: four classes, entropy above 3.5
        {"abcdefghijkl", T::plainText},       // one class only
        {"Passw0rd!x#Z", T::plainText},       // entropy 3.42
    });
}

TEST(TypeDetectorSensitive, TokenRulesLeaveUuidsLinksAndMidLengthTokensAlone)
{
    // Neither a UUID nor a long token inside a link path is taken for a secret, though the same
    // token alone is.
    EXPECT_FALSE(TypeDetector::isSensitiveData("123e4567-e89b-42d3-a456-556642440000"));
    EXPECT_FALSE(TypeDetector::isSensitiveData("https://example.com/aZ3kP9qL2mX7vB1nR8tY4wC6hJ0dF5gS2eU7iO3p"));
    // 21 and 22 characters: entropy at most log2(length) < 4.5, too long for the short rule
    EXPECT_FALSE(TypeDetector::isSensitiveData("aZ3kP9qL2mX7vB1nR8tY4"));
    EXPECT_FALSE(TypeDetector::isSensitiveData("aZ3kP9qL2mX7vB1nR8tY4w"));
    // a blank or a line break anywhere rules the token rules out
    EXPECT_FALSE(TypeDetector::isSensitiveData("aZ3kP9qL2mX7vB1n R8tY4wC6hJ0dF5gS2eU7iO3p"));
}

TEST(TypeDetectorSensitive, EntropyCountsCodePointsOverUtf16Length)
{
    EXPECT_DOUBLE_EQ(TypeDetector::entropy(""), 0.0);
    EXPECT_DOUBLE_EQ(TypeDetector::entropy("aaaa"), 0.0);
    // Four distinct characters once each: 4 · 0.25 · log2 4 = 2.0.
    EXPECT_DOUBLE_EQ(TypeDetector::entropy("abcd"), 2.0);
    // one astral code point (two code units) twice: n = 4, one count of 2 → -(0.5·log2 0.5) = 0.5
    const QString smile = QString::fromUcs4(U"\U0001F600");
    EXPECT_DOUBLE_EQ(TypeDetector::entropy(smile + smile), 0.5);
}

TEST(TypeDetectorPassword, Forms)
{
    // A keyword counts with a ":" or "=" after it, with "is", or as a JSON key; a bare "pass:"
    // needs a login line beside it, and "password" inside a longer word does not count.
    expectKinds({
        {"password: hunter2", T::password},
        {"PASSWORD = hunter2", T::password},
        {"db pwd:hunter2", T::password},
        {"my password is hunter2", T::password},
        {"{\"Password\": \"hunter2\"}", T::password},
        {"user: bob\npass: hunter2", T::password},
        {"pass: hunter2", T::plainText},          // a secret without a login
        {"the password field is empty", T::plainText},
        {"passwordless login", T::plainText},
        {"pa" + u(0x017F) + "sword: x y", T::plainText}, // no Unicode case folding
    });
}

TEST(TypeDetectorCard, LuhnLabelsAndLeadingZero)
{
    expectKinds({
        {"4111 1111 1111 1111", T::creditCard},
        {"4111-1111-1111-1111", T::creditCard},
        {"card 4111111111111111 exp 12/29", T::creditCard},
        {"4111 1111 1111 1110", T::plainText},       // no prefix of 13 to 16 digits passes
        {"Visa 4111 1111 1111 1110", T::creditCard}, // a label and 16 digits
        {"0000 0000 0000 0000", T::plainText},       // passes Luhn, but starts with 0
        {"visa 0000 0000 0000 0000", T::creditCard},
        {"visa 4111 1111 1110", T::plainText},       // 12 digits: no candidate
    });
    // Worked Luhn: from the right, 79927398713 keeps 3,7,9,7,9,7 and doubles 1,8,3,2,9 into
    // 2,7,6,4,9 after summing digits over 9; the total is 70, a multiple of 10. Ending in 0 gives
    // 67 instead.
    EXPECT_TRUE(TypeDetector::passesLuhn(u"79927398713"));
    EXPECT_FALSE(TypeDetector::passesLuhn(u"79927398710"));
}

TEST(TypeDetectorColor, FormsLimitsAndTrimming)
{
    const struct
    {
        QString text;
        // The expected colorHex; nullopt means the text must not be taken as a colour at all.
        std::optional<QString> color;
    } cases[] = {
        {"#ABCDEF", "#ABCDEF"},
        {"  #abc\n", "#abc"},
        {"#ABCDEF12", "#ABCDEF12"},
        {"#ABCD", std::nullopt},
        {"rgb(255, 0, 128)", "rgb(255, 0, 128)"},
        {"rgb(300, 0, 0)", std::nullopt},
        {"RGB(1, 2, 3)", std::nullopt},
        {"hsl(360, 100%, 50%)", "hsl(360, 100%, 50%)"},
        {"hsl(361, 50%, 50%)", std::nullopt},
        {"hsl(10, 101%, 50%)", std::nullopt},
        {"rgb(1," + u(0x00A0) + "2," + u(0x3000) + "3)", "rgb(1," + u(0x00A0) + "2," + u(0x3000) + "3)"},
        {u(0xFEFF) + "#ABCDEF", "#ABCDEF"}, // a byte-order mark is trimmed like white space
        {u(0x0085) + "#ABCDEF", std::nullopt},
    };
    // Checks both that colorHex matches and that the kind is colorCode exactly when a colour is
    // expected, so a colour found under another kind also fails.
    for (const auto &c : cases) {
        const TypeDetection found = TypeDetector::detect(c.text);
        EXPECT_EQ(found.colorHex, c.color) << qPrintable(c.text);
        // The rows show that U+00A0 and U+3000 are allowed as separators inside rgb(), while
        // U+0085 before a hex value is not trimmed and so blocks the match.
        EXPECT_EQ(found.type == T::colorCode, c.color.has_value()) << qPrintable(c.text);
    }
}

TEST(TypeDetectorContact, EmailAndPhone)
{
    expectKinds({
        {"someone@example.com", T::email},
        {"first.last+tag@sub.example.co.uk\n", T::email},
        {"a@b.c", T::plainText},
        {"someone@example", T::plainText},
        {"+14155552671", T::phoneNumber},
        {"(415) 555-2671", T::phoneNumber},
        {"415.555.2671", T::phoneNumber},
        {"+1 (415) 555-2671", T::phoneNumber},
        {"+49 301234567", T::phoneNumber},
        {"(+44) 20 7946 0958", T::phoneNumber},
        {"+12 3456 7890 1234 5", T::phoneNumber},  // 15 digits
        {"+12 3456 7890 1234 56", T::plainText},   // 16 digits
        {"555" + u(0x00A0) + "123" + u(0x00A0) + "4567", T::phoneNumber},
        {"555-1234", T::plainText},
    });
}

TEST(TypeDetectorLink, SchemesHostsAndWhatIsNotALink)
{
    // A host label of 63 characters is accepted and one of 64 is not, matching the DNS label
    // limit; an IPv4 address, a file name with a known extension and a hyphen at the start of a
    // label are not links.
    expectKinds({
        {"https://example.com", T::link},
        {"ftp://files.example.com/a b\nc", T::link}, // only the start counts
        {"localhost", T::link},
        {"localhost:3000/api/items/list", T::link},
        {"example.com/path/to/page?q=1", T::link},
        {"sub.example.co.uk:8443", T::link},
        {"my-site.io", T::link},
        {"192.168.0.1", T::plainText},
        {"report.PDF", T::plainText},
        {"example.c", T::plainText},
        {"-bad.com", T::plainText},
        {"exa_mple.com", T::plainText},
        {"example.com:1234567/page/one", T::plainText}, // port of seven digits
        {"example.com/a b", T::plainText},
        {QString(63, u'a') + ".com", T::link},
        {QString(64, u'a') + ".com", T::plainText},
    });
}

TEST(TypeDetectorAddress, StreetCityAndLabelledLines)
{
    // An address needs a number then words ending in a street suffix, a city with an upper-case
    // state code and ZIP, or two labelled lines such as Street and City on separate lines; blank
    // lines between the labels are allowed.
    expectKinds({
        {"1600 Amphitheatre Parkway, Mountain View", T::address},
        {"221B Baker St.", T::plainText},           // "221B": the digits must be followed by white space
        {"221 Baker St.", T::address},
        {"10 downing street", T::address},
        {"12 apples and 3 pears", T::plainText},
        {"12 Stones", T::plainText},                // the suffix must follow another word
        {"Springfield, IL 62704", T::address},
        {"Springfield, il 62704", T::plainText},
        {"Street: Elm\nCity: Springfield", T::address},
        {"Street: Elm\n\n\n   City = Springfield", T::address},
        {"Street: Elm", T::plainText},
        {"street: a city: b", T::plainText},        // two labels, one line
        {"Statement: a\nCity: b", T::plainText},    // "Statement" is no label
    });
}

TEST(TypeDetectorOrder, SecretsWinOverLinksAndEmailShellOverCode)
{
    // Rows pair two possible kinds and expect the earlier rule to win: secrets before links and
    // email, passwords before cards, and cards before email.
    expectKinds({
        {"https://example.com/?access_token=abc", T::sensitiveData},
        {"secret_key@example.com", T::sensitiveData},
        {"https://example.com/login?password=hunter2", T::password},
        {"password: 4111 1111 1111 1111", T::password},
        {"4111 1111 1111 1111 someone@example.com", T::creditCard},
        {"+14155552671", T::phoneNumber},
        // short mixed tokens count as secrets before links: three character classes, 12 to 20 long
        {"localhost:8080/api", T::sensitiveData},
    });
    // "npm install" marks the text as Shell even though the rest looks like JavaScript.
    const TypeDetection shell = TypeDetector::detect("npm install; const x = () => { return 1; }");
    EXPECT_EQ(shell.type, T::codeSnippet);
    EXPECT_EQ(shell.detectedLanguage, "Shell");
}

TEST(TypeDetectorImage, ScreenshotBySourceAppOrDetail)
{
    // Either the source app or the detail may mark a screenshot; nullopt stands for a missing
    // value.
    const struct
    {
        std::optional<QString> app;
        std::optional<QString> detail;
        ClipboardItemType type;
    } cases[] = {
        {"GNOME Screenshot", std::nullopt, T::screenshot},
        {"screencapture", "x.png", T::screenshot},
        {"Firefox", "Screenshot 2024-05-01 at 10.00.00.png", T::screenshot},
        {"Firefox", "/home/me/Pictures/Screen Shot 1.png", T::screenshot},
        {std::nullopt, "my_screenshot.png", T::screenshot},
        {std::nullopt, "CleanShot-1.png", T::screenshot},
        {std::nullopt, "screenshots.png", T::image},
        {std::nullopt, "notscreenshot.png", T::image},
        {"Firefox", "", T::image},
        {std::nullopt, std::nullopt, T::image},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeDetector::detectImage(c.app, c.detail), c.type) << qPrintable(c.detail.value_or("-"));
}

TEST(TypeDetectorItem, CarriesSourcesAndDropsTheDetailOfPlainText)
{
    const auto textEvent = [](const QString &text) {
        return ClipboardEvent::text({.text = text, .timestamp = QDateTime::currentDateTime(),
                                     .sourceApp = "Editor", .sourceUrl = "https://src", .sourceDetail = "doc.txt"});
    };
    // The detected kind is taken from trimmed text, but the stored textContent keeps the trailing
    // line break.
    const ClipboardItem link = TypeDetector::createItem(textEvent("https://example.com\n"));
    EXPECT_EQ(link.type, T::link);
    EXPECT_EQ(link.textContent, "https://example.com\n"); // stored untrimmed
    EXPECT_EQ(link.sourceApp, "Editor");
    EXPECT_EQ(link.sourceUrl, "https://src");
    EXPECT_EQ(link.sourceDetail, "doc.txt");
    EXPECT_FALSE(link.isPinned);

    const ClipboardItem plain = TypeDetector::createItem(textEvent("just some words"));
    EXPECT_EQ(plain.type, T::plainText);
    // Plain text drops the source detail, while the source app is kept.
    EXPECT_EQ(plain.sourceDetail, std::nullopt);
    EXPECT_EQ(plain.sourceApp, "Editor");

    const ClipboardItem color = TypeDetector::createItem(textEvent(" #FFF "));
    EXPECT_EQ(color.colorHex, "#FFF");
    EXPECT_EQ(color.detectedLanguage, std::nullopt);

    // An image event carries its bytes and file name into the item, and leaves textContent empty.
    const ClipboardItem shot = TypeDetector::createItem(ClipboardEvent::image(
        {.bytes = "png", .timestamp = QDateTime::currentDateTime(), .imageFileName = "Screenshot 1.png",
         .sourceApp = "Files", .sourceUrl = std::nullopt, .sourceDetail = "Screenshot 1.png"}));
    EXPECT_EQ(shot.type, T::screenshot);
    EXPECT_EQ(shot.imageBytes, QByteArray("png"));
    EXPECT_EQ(shot.imageFileName, "Screenshot 1.png");
    EXPECT_EQ(shot.sourceDetail, "Screenshot 1.png");
    EXPECT_EQ(shot.textContent, std::nullopt);
}

TEST(TypeDetectorManual, OfferedKinds)
{
    // Every text kind is offered except phone, email and colour, which get no choices; image kinds
    // are offered only for image clips.
    const QList<T> textKinds = {T::plainText, T::codeSnippet, T::link,   T::password,
                                T::sensitiveData, T::creditCard, T::address};
    const QList<T> imageKinds = {T::image, T::screenshot};
    for (T type : ClipboardItemTypes::all) {
        ClipboardItem item = ClipboardItem::create(type);
        QList<T> expected = textKinds;
        if (type == T::image || type == T::screenshot)
            expected = imageKinds;
        else if (type == T::phoneNumber || type == T::email || type == T::colorCode)
            expected = {};
        EXPECT_EQ(TypeDetector::compatibleManualTypesFor(item), expected) << qPrintable(ClipboardItemTypes::name(type));
        // isManualTypeCompatible must agree with the list for every pair of declared and candidate
        // kinds.
        for (T candidate : ClipboardItemTypes::all)
            EXPECT_EQ(TypeDetector::isManualTypeCompatible(item, candidate), expected.contains(candidate));
    }
    // any clip holding an image counts as an image, whatever its kind
    ClipboardItem withPath = ClipboardItem::create(T::email);
    withPath.imagePath = "/tmp/a.png";
    // An imagePath alone, or imageBytes alone, is enough to switch a clip to the image choices.
    EXPECT_EQ(TypeDetector::compatibleManualTypesFor(withPath), imageKinds);
    EXPECT_EQ(TypeDetector::compatibleManualTypesFor(ClipboardItem::create(T::plainText, {.imageBytes = QByteArray("x")})),
              imageKinds);
}

} // namespace
