#include "features/clipboard/services/type_detector.h"

#include "features/clipboard/services/type_detector_ecma.h"
#include "features/clipboard/services/type_detector_needles.h"

#include <QHash>

#include <array>
#include <cmath>
#include <vector>

// The rules are ECMAScript patterns (see type_detector_ecma.h). Some are rewritten so that a 10 MiB
// text cannot make them backtrack for long; each rewrite finds a match exactly when the written form
// does, and says why next to it.

using Ecma::Pattern;
using Ecma::Subject;

namespace {

struct KindPatterns
{
    Pattern screenshotDetail{"(^|[/\\s_-])(screenshot|screen shot|screen_shot|screen-shot|cleanshot)(\\b|[\\s_.-])"};

    // Only existence is asked, so a trailing "\S+" is "\S".
    Pattern envAssignment{"^[A-Z][A-Z0-9_]{2,}=\\S", Pattern::MultiLine};
    Pattern urlScheme{"^(https?|ftp|file)://"};
    Pattern uuid{"^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"};

    Pattern passwordAssignment{"\\b(?:password|passwd|passphrase|pwd)\\s*[=:]\\s*\\S", Pattern::CaseInsensitive};
    Pattern passwordSentence{"\\bpassword\\s+(?:is|was)\\s+\\S", Pattern::CaseInsensitive};
    Pattern passwordJsonMember{"\"(?:password|passwd)\"\\s*:\\s*\"[^\"]*\"", Pattern::CaseInsensitive};
    Pattern loginAssignment{"\\b(?:username|user(?:name)?|login|email|account)\\s*[=:]\\s*\\S",
                            Pattern::CaseInsensitive};
    Pattern secretAssignment{"\\b(?:password|passwd|pwd|pass)\\s*[=:]\\s*\\S", Pattern::CaseInsensitive};

    Pattern cardLabel{"\\b(?:card\\s*(?:number|no|#)|cc\\s*number|credit\\s*card|debit\\s*card|pan|"
                      "primary\\s+account\\s+number|visa|mastercard|master\\s+card|amex|american\\s+express|"
                      "discover|jcb)\\b",
                      Pattern::CaseInsensitive};

    Pattern hexColor{"^#([A-Fa-f0-9]{3}|[A-Fa-f0-9]{6}|[A-Fa-f0-9]{8})$"};
    Pattern rgbColor{"^rgb\\(\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*\\)$"};
    Pattern hslColor{"^hsl\\(\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})%\\s*,\\s*(\\d{1,3})%\\s*\\)$"};

    Pattern email{"^[a-zA-Z0-9._%+\\-]+@[a-zA-Z0-9.\\-]+\\.[a-zA-Z]{2,}$"};

    Pattern phoneCountryInParentheses{"^\\((\\+\\d{1,3})\\)\\s*"};
    std::array<Pattern, 4> phoneForms{{
        Pattern{"^\\+[1-9]\\d{7,14}$"},
        Pattern{"^\\(?\\d{3}\\)?[\\s.\\-]\\d{3}[\\s.\\-]\\d{4}$"},
        Pattern{"^\\+\\d{1,3}[\\s\\-]\\(?\\d{3}\\)?[\\s.\\-]\\d{3}[\\s.\\-]\\d{4}$"},
        Pattern{"^\\+\\d{1,3}[\\s\\-]\\d{4,14}$"},
    }};
    Pattern phoneLoose{"^\\+\\d{1,3}[\\s\\-]?[\\d\\s\\-]{6,18}$"};

    Pattern localhost{"^localhost(:\\d+)?(/.*)?$"};
    Pattern ipv4{"^\\d{1,3}(\\.\\d{1,3}){3}(:\\d+)?(/.*)?$"};
    Pattern fileName{"^[^\\s/]+\\.(jpe?g|png|gif|bmp|webp|svg|ico|tiff?|pdf|docx?|xlsx?|pptx?|txt|csv|md|markdown|"
                     "log|xml|json|ya?ml|toml|zip|tar|gz|bz2|rar|7z|dmg|iso|mp[34]|m4[av]|avi|mov|mkv|wav|flac|ogg|"
                     "aac|exe|dll|so|dylib|bin|sh|bat|ps1|app|pkg|deb|rpm)$",
                     Pattern::CaseInsensitive};
    // What may follow the host of a bare domain: "(:\d{1,5})?(/[^\s]*)?$".
    Pattern domainTail{"^(:\\d{1,5})?(/[^\\s]*)?$"};

    // "\d+\s+[A-Za-z]+(?:\s+[A-Za-z]+)*\s+(suffix)\b": the words before the suffix are any run of
    // letters and white space that starts with a letter and ends with white space. Written as one
    // lazily scanned character class, since a repeated group keeps a backtracking frame per word and
    // overflows PCRE's stack on long texts. A match inside a run of digits implies one at its start.
    Pattern street{"(?<!\\d)\\d+\\s+[A-Za-z][A-Za-z\\s]*?(?<=\\s)(Street|St|Avenue|Ave|Road|Rd|Boulevard|Blvd|Lane|"
                   "Ln|Drive|Dr|Court|Ct|Way|Place|Pl|Terrace|Ter|Circle|Cir|Highway|Hwy|Parkway|Pkwy)\\b",
                   Pattern::CaseInsensitive};
    // A match inside a run of letters implies one at its start.
    Pattern cityStateZip{"(?<![A-Za-z])[A-Za-z]{2,}[\\s,]+[A-Z]{2}\\s+\\d{5}(-\\d{4})?"};
};

const KindPatterns &patterns()
{
    static const KindPatterns instance;
    return instance;
}

const NeedleSet &sensitiveKeyNames()
{
    static const NeedleSet names{"api_key",      "private_key", "secret_key",   "client_secret",
                                 "access_token", "auth_token",  "refresh_token"};
    return names;
}
// Secret and public keys of the common API-key form, GitHub personal access tokens, Slack bot tokens
// and the HTTP bearer scheme.
constexpr std::array tokenPrefixes = {"sk-", "pk-", "ghp_", "xoxb-", "Bearer "};

bool isSensitiveData(const Subject &subject)
{
    const auto &p = patterns();
    const QString &text = subject.original();
    if (sensitiveKeyNames().find(text, NeedleSet::Case::Lowered))
        return true;
    if (p.envAssignment.test(subject))
        return true;
    for (const char *prefix : tokenPrefixes) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    if (text.contains(u'\n') || text.contains(u' '))
        return false;
    const qsizetype length = text.size();
    if (length > 20)
        return !p.urlScheme.test(subject) && !p.uuid.test(subject) && TypeDetector::entropy(text) > 4.5;
    if (length < 12)
        return false;
    bool upper = false, lowerCase = false, digit = false, symbol = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            upper = true;
        else if (u >= 'a' && u <= 'z')
            lowerCase = true;
        else if (u >= '0' && u <= '9')
            digit = true;
        else
            symbol = true;
    }
    return int(upper) + int(lowerCase) + int(digit) + int(symbol) >= 3 && TypeDetector::entropy(text) > 3.5;
}

bool isPassword(const Subject &subject)
{
    const auto &p = patterns();
    return p.passwordAssignment.test(subject) || p.passwordSentence.test(subject)
        || p.passwordJsonMember.test(subject)
        || (p.loginAssignment.test(subject) && p.secretAssignment.test(subject));
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The next match of "\d[\d\s\-]{11,22}\d" at or after `from`, as [start, end); found in code because
// a text of digits holds hundreds of thousands of candidates.
std::optional<std::pair<qsizetype, qsizetype>> nextCardCandidate(const QString &text, qsizetype from)
{
    const qsizetype size = text.size();
    const auto inClass = [](QChar c) { return isAsciiDigit(c) || c == u'-' || Ecma::isWhiteSpace(c); };
    for (qsizetype start = from; start < size; ++start) {
        if (!isAsciiDigit(text[start]))
            continue;
        qsizetype run = 0; // class characters after the first digit, at most 23 needed
        while (run < 23 && start + 1 + run < size && inClass(text[start + 1 + run]))
            ++run;
        for (qsizetype middle = std::min<qsizetype>(22, run - 1); middle >= 11; --middle) {
            if (isAsciiDigit(text[start + 1 + middle]))
                return std::make_pair(start, start + middle + 2);
        }
    }
    return std::nullopt;
}

// The Luhn check; here so that the card rule, which runs it on every run of digits, can inline it.
bool passesLuhn(QStringView digits)
{
    int sum = 0;
    bool doubled = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int digit = digits[i].unicode() - '0';
        if (doubled) {
            digit *= 2;
            if (digit > 9)
                digit -= 9;
        }
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool isCreditCard(const Subject &subject)
{
    const auto &p = patterns();
    const QString &text = subject.text();
    std::optional<bool> hasLabel;
    qsizetype from = 0;
    while (const auto candidate = nextCardCandidate(text, from)) {
        // dropping "[\s\-]" from a candidate leaves its digits
        char16_t digits[24];
        qsizetype length = 0;
        for (qsizetype i = candidate->first; i < candidate->second; ++i) {
            if (isAsciiDigit(text[i]))
                digits[length++] = text[i].unicode();
        }
        const QStringView number(digits, length);
        if (length > 0 && number[0] != u'0') {
            for (qsizetype prefix = 13; prefix <= std::min<qsizetype>(length, 19); ++prefix) {
                if (passesLuhn(number.first(prefix)))
                    return true;
            }
        }
        if (length >= 13 && length <= 19) {
            if (!hasLabel)
                hasLabel = p.cardLabel.test(subject);
            if (*hasLabel)
                return true;
        }
        from = candidate->second;
    }
    return false;
}

std::optional<QString> matchColorCode(const Subject &subject)
{
    const auto &p = patterns();
    if (p.hexColor.test(subject))
        return subject.text();
    const auto within = [](const QRegularExpressionMatch &m, std::array<int, 3> limits) {
        for (int i = 0; i < 3; ++i) {
            if (m.captured(i + 1).toInt() > limits[i])
                return false;
        }
        return true;
    };
    if (const auto m = p.rgbColor.match(subject); m.hasMatch() && within(m, {255, 255, 255}))
        return subject.text();
    if (const auto m = p.hslColor.match(subject); m.hasMatch() && within(m, {360, 100, 100}))
        return subject.text();
    return std::nullopt;
}

bool isPhoneNumber(const Subject &subject)
{
    const auto &p = patterns();
    QString text = subject.text();
    if (const auto m = p.phoneCountryInParentheses.match(subject); m.hasMatch())
        text.replace(0, m.capturedLength(), m.captured(1) + u' ');
    constexpr qsizetype longestNumber = 23; // "^\+\d{1,3}[\s\-]?[\d\s\-]{6,18}$"
    if (text.size() > longestNumber)
        return false;
    const Subject unwrapped(text);
    for (const Pattern &form : p.phoneForms) {
        if (form.test(unwrapped))
            return true;
    }
    if (!p.phoneLoose.test(unwrapped))
        return false;
    const auto digits = std::count_if(text.cbegin(), text.cend(), isAsciiDigit);
    return digits >= 8 && digits <= 15;
}

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// "^label(\.label)*\.[a-zA-Z]{2,}(:\d{1,5})?(/[^\s]*)?$" with label
// "[a-zA-Z0-9]([a-zA-Z0-9\-]{0,61}[a-zA-Z0-9])?". Labels and the top-level domain hold no dot and
// neither ":" nor "/" can be part of the host, so the host is the leading run of [a-zA-Z0-9.-] and its
// dots split it into labels and the top-level domain. Checked in code: as a pattern, the repeated
// label group needs a backtracking frame per label and fails on hosts of many thousand labels.
bool isBareDomain(const Subject &subject)
{
    const QString &text = subject.text();
    qsizetype hostEnd = 0;
    while (hostEnd < text.size() && (isAsciiAlnum(text[hostEnd]) || text[hostEnd] == u'.' || text[hostEnd] == u'-'))
        ++hostEnd;
    if (hostEnd == 0)
        return false;
    const qsizetype lastDot = text.lastIndexOf(u'.', hostEnd - 1);
    if (lastDot < 0)
        return false;
    const qsizetype tldLength = hostEnd - lastDot - 1;
    if (tldLength < 2)
        return false;
    for (qsizetype i = lastDot + 1; i < hostEnd; ++i) {
        if (!isAsciiLetter(text[i]))
            return false;
    }
    for (qsizetype start = 0; start <= lastDot;) {
        const qsizetype end = text.indexOf(u'.', start); // end <= lastDot
        const qsizetype length = end - start;
        if (length < 1 || length > 63 || !isAsciiAlnum(text[start]) || !isAsciiAlnum(text[end - 1]))
            return false;
        start = end + 1;
    }
    return patterns().domainTail.test(Subject(text.mid(hostEnd)));
}

bool isLink(const Subject &subject)
{
    const auto &p = patterns();
    if (p.urlScheme.test(subject) || p.localhost.test(subject))
        return true;
    if (p.ipv4.test(subject) || p.fileName.test(subject))
        return false;
    return isBareDomain(subject);
}

// "^\s*(street|address|city|state|province|country|zip|postal|postcode|phone|tel)\b[^\n]{0,30}[:=]\s*\S"
// (case-insensitive, multi-line) from the first non-blank of a line, at `at` of the ASCII-folded text:
// the end of the match, or -1. In code, because a match is tried on every line of the text.
qsizetype labelledLineEnd(const QString &folded, qsizetype at)
{
    static constexpr std::array labels = {"street",  "address", "city",   "state",    "province", "country",
                                          "zip",     "postal",  "postcode", "phone",  "tel"};
    const qsizetype size = folded.size();
    if (at >= size)
        return -1;
    // compared by hand: this runs on every line of the text
    const auto holdsAt = [&](QLatin1String word) {
        if (size - at < word.size())
            return false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (folded[at + i] != QLatin1Char(word[i]))
                return false;
        }
        return true;
    };
    for (const char *label : labels) {
        if (folded[at] != QLatin1Char(label[0]))
            continue;
        const QLatin1String word(label);
        if (!holdsAt(word))
            continue;
        const qsizetype afterLabel = at + word.size();
        if (afterLabel < size && Ecma::isWordChar(folded[afterLabel]))
            continue; // no word boundary
        // up to 30 characters other than a line feed, then ":" or "="; the rightmost is tried first
        qsizetype last = afterLabel;
        while (last < size && last < afterLabel + 30 && folded[last] != u'\n')
            ++last;
        for (qsizetype separator = std::min(last, size - 1); separator >= afterLabel; --separator) {
            if (folded[separator] != u':' && folded[separator] != u'=')
                continue;
            qsizetype value = separator + 1;
            while (value < size && Ecma::isWhiteSpace(folded[value]))
                ++value;
            if (value < size)
                return value + 1;
        }
        return -1; // no label is the start of another, so no other can match here
    }
    return -1;
}

// Counts the matches of the labelled-line pattern the way a global search does, stopping at `enough`.
// A failed line start is skipped together with every later line start inside the same run of white
// space: they all reach the same first non-blank, so they all fail the same way.
int countLabelledLines(const Subject &subject, int enough)
{
    const QString &text = subject.folded();
    const qsizetype size = text.size();
    int count = 0;
    qsizetype from = 0;
    while (from <= size) {
        qsizetype lineStart = from;
        if (lineStart > 0 && !Ecma::isLineTerminator(text[lineStart - 1])) {
            while (lineStart < size && !Ecma::isLineTerminator(text[lineStart]))
                ++lineStart;
            if (lineStart == size)
                break;
            ++lineStart;
        }
        qsizetype firstNonBlank = lineStart;
        while (firstNonBlank < size && Ecma::isWhiteSpace(text[firstNonBlank]))
            ++firstNonBlank;
        const qsizetype end = labelledLineEnd(text, firstNonBlank);
        if (end >= 0) {
            if (++count >= enough)
                break;
            from = end;
        } else {
            from = firstNonBlank + 1;
        }
    }
    return count;
}

bool isAddress(const Subject &subject)
{
    const auto &p = patterns();
    return p.street.test(subject) || p.cityStateZip.test(subject) || countLabelledLines(subject, 2) >= 2;
}

bool isEmail(const Subject &subject)
{
    return patterns().email.test(subject);
}

} // namespace

TypeDetection TypeDetector::detect(const QString &text)
{
    const Subject trimmed(Ecma::trim(text));
    if (::isSensitiveData(trimmed))
        return {ClipboardItemType::sensitiveData};
    if (::isPassword(trimmed))
        return {ClipboardItemType::password};
    if (::isCreditCard(trimmed))
        return {ClipboardItemType::creditCard};
    if (auto color = ::matchColorCode(trimmed))
        return {ClipboardItemType::colorCode, std::nullopt, std::move(color)};
    if (::isEmail(trimmed))
        return {ClipboardItemType::email};
    if (::isPhoneNumber(trimmed))
        return {ClipboardItemType::phoneNumber};
    if (::isLink(trimmed))
        return {ClipboardItemType::link};
    if (::isAddress(trimmed))
        return {ClipboardItemType::address};
    if (isShellCommand(trimmed))
        return {ClipboardItemType::codeSnippet, QStringLiteral("Shell")};
    // an untrimmed text is the trimmed one: its subject is ready
    const bool untrimmed = trimmed.original().size() == text.size();
    if (auto language = detectCodeLanguage(untrimmed ? trimmed : Subject(text)))
        return {ClipboardItemType::codeSnippet, std::move(language)};
    return {};
}

bool TypeDetector::isScreenshot(const std::optional<QString> &sourceApp, const std::optional<QString> &sourceDetail)
{
    const QString app = sourceApp.value_or(QString()).toLower();
    if (app.contains(QLatin1String("screenshot")) || app.contains(QLatin1String("screencapture")))
        return true;
    const QString detail = sourceDetail.value_or(QString()).toLower();
    return !detail.isEmpty() && patterns().screenshotDetail.test(Subject(detail));
}

ClipboardItemType TypeDetector::detectImage(const std::optional<QString> &sourceApp,
                                            const std::optional<QString> &sourceDetail)
{
    return isScreenshot(sourceApp, sourceDetail) ? ClipboardItemType::screenshot : ClipboardItemType::image;
}

ClipboardItem TypeDetector::createItem(const ClipboardEvent &event)
{
    if (const auto *image = event.asImage()) {
        return ClipboardItem::create(detectImage(image->sourceApp, image->sourceDetail),
                                     {.imageBytes = image->bytes,
                                      .imageFileName = image->imageFileName,
                                      .sourceApp = image->sourceApp,
                                      .sourceUrl = image->sourceUrl,
                                      .sourceDetail = image->sourceDetail});
    }
    const auto &text = *event.asText();
    TypeDetection found = detect(text.text);
    const bool keepDetail = found.type != ClipboardItemType::plainText;
    return ClipboardItem::create(found.type, {.textContent = text.text,
                                              .detectedLanguage = std::move(found.detectedLanguage),
                                              .colorHex = std::move(found.colorHex),
                                              .sourceApp = text.sourceApp,
                                              .sourceUrl = text.sourceUrl,
                                              .sourceDetail = keepDetail ? text.sourceDetail : std::nullopt});
}

QList<ClipboardItemType> TypeDetector::compatibleManualTypesFor(const ClipboardItem &item)
{
    using T = ClipboardItemType;
    if (item.type == T::image || item.type == T::screenshot || item.imagePath || item.imageBytes)
        return {T::image, T::screenshot};
    if (item.type == T::phoneNumber || item.type == T::email || item.type == T::colorCode)
        return {};
    return {T::plainText, T::codeSnippet, T::link, T::password, T::sensitiveData, T::creditCard, T::address};
}

bool TypeDetector::isManualTypeCompatible(const ClipboardItem &item, ClipboardItemType candidate)
{
    return compatibleManualTypesFor(item).contains(candidate);
}

bool TypeDetector::isSensitiveData(const QString &trimmed)
{
    return ::isSensitiveData(Subject(trimmed));
}

bool TypeDetector::isPassword(const QString &trimmed)
{
    return ::isPassword(Subject(trimmed));
}

bool TypeDetector::isCreditCard(const QString &trimmed)
{
    return ::isCreditCard(Subject(trimmed));
}

std::optional<QString> TypeDetector::matchColorCode(const QString &trimmed)
{
    return ::matchColorCode(Subject(trimmed));
}

bool TypeDetector::isEmail(const QString &trimmed)
{
    return ::isEmail(Subject(trimmed));
}

bool TypeDetector::isPhoneNumber(const QString &trimmed)
{
    return ::isPhoneNumber(Subject(trimmed));
}

bool TypeDetector::isLink(const QString &trimmed)
{
    return ::isLink(Subject(trimmed));
}

bool TypeDetector::isAddress(const QString &trimmed)
{
    return ::isAddress(Subject(trimmed));
}

bool TypeDetector::isShellCommand(const QString &trimmed)
{
    return isShellCommand(Subject(trimmed));
}

std::optional<QString> TypeDetector::detectCodeLanguage(const QString &text)
{
    return detectCodeLanguage(Subject(text));
}

double TypeDetector::entropy(const QString &text)
{
    const qsizetype length = text.size();
    if (length == 0)
        return 0.0;
    std::vector<qsizetype> bmpCounts(0x10000, 0);
    QHash<char32_t, qsizetype> astralCounts;
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < length; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < length && chars[i + 1].isLowSurrogate()) {
            ++astralCounts[QChar::surrogateToUcs4(chars[i], chars[i + 1])];
            ++i;
        } else {
            ++bmpCounts[chars[i].unicode()];
        }
    }
    const double n = double(length);
    double sum = 0.0;
    const auto add = [&](qsizetype count) {
        if (count > 0) {
            const double share = double(count) / n;
            sum -= share * std::log2(share);
        }
    };
    for (qsizetype count : bmpCounts)
        add(count);
    for (qsizetype count : std::as_const(astralCounts))
        add(count);
    return sum;
}

bool TypeDetector::passesLuhn(QStringView digits)
{
    return ::passesLuhn(digits);
}
