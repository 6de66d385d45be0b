/*
 * Tests FeedbackForm's subject prefix, markdown formatting, validation and submit,
 * FeedbackMail::open's error messages, and the QML feedback dialog. FakeMailClient writes an
 * xdg-email shell script into a temporary directory, puts that directory at the front of PATH, and
 * lets tests read back the exact arguments the script received; NoMailClient points PATH at an
 * empty directory instead. Each helper restores PATH in its destructor, so its lifetime bounds the
 * fake.
 */
#include "qml_fixture.h"
#include "test_support.h"

#include "features/shell/dashboard/feedback_form.h"
#include "features/shell/dashboard/feedback_mail.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// An xdg-email on PATH that records its arguments, one per NUL, and exits with the given code.
class FakeMailClient
{
public:
    // exitCode becomes the script's exit status; output, when given, is echoed to stdout before
    // exiting.
    explicit FakeMailClient(int exitCode = 0, const QByteArray &output = {})
    {
        QFile script(dir_.filePath(QStringLiteral("xdg-email")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Each argument is printed with a trailing NUL into "$0.args", a file next to the script,
        // so arguments holding spaces or newlines come back intact.
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args\"\n");
        // The text is echoed inside single quotes, so it must not contain a single quote.
        if (!output.isEmpty())
            script.write("echo '" + output + "'\n");
        script.write("exit " + QByteArray::number(exitCode) + "\n");
        script.close();
        // The owner execute bit is needed before the shell will run the script through PATH.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        savedPath_ = qgetenv("PATH");
        // Prepending makes this script win over any xdg-email already on PATH.
        qputenv("PATH", dir_.path().toUtf8() + ':' + savedPath_);
    }
    ~FakeMailClient() { qputenv("PATH", savedPath_); }

    // The arguments of the last run; empty when it never ran.
    QStringList arguments() const
    {
        QFile file(dir_.filePath(QStringLiteral("xdg-email.args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Every argument ends with a NUL, so splitting leaves one empty piece at the end: "a\0b\0"
        // gives a, b and "", and the removal below drops it. A run with no arguments gives [""]
        // and then an empty list.
        QStringList args = QString::fromUtf8(file.readAll()).split(QChar(0));
        args.removeLast();
        return args;
    }

private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
};

// No xdg-email anywhere on PATH.
class NoMailClient
{
public:
    // PATH holds only an empty directory, so nothing at all resolves through it while the object
    // lives.
    NoMailClient() : savedPath_(qgetenv("PATH")) { qputenv("PATH", dir_.path().toUtf8()); }
    ~NoMailClient() { qputenv("PATH", savedPath_); }

private:
    QTemporaryDir dir_;
    QByteArray savedPath_;
};

} // namespace

TEST(FeedbackForm, TheSubjectPrefixFollowsTheTypeWhileItIsThere)
{
    FeedbackForm form;
    // A new form has type feature and a subject that is the bare prefix.
    EXPECT_EQ(form.subject(), "[Feature] ");
    form.setSubject("[Feature] Dark mode");
    // The subject starts with the current prefix, so changing the type swaps "[Feature] " for
    // "[Bug] ".
    form.setType("bug");
    EXPECT_EQ(form.subject(), "[Bug] Dark mode");
    form.setSubject("Crash on start");
    form.setType("ux");
    EXPECT_EQ(form.subject(), "Crash on start") << "a subject without the prefix is left alone";
    // An unknown type is ignored and the last valid one stays.
    form.setType("nonsense");
    EXPECT_EQ(form.type(), "ux");
    form.reset();
    EXPECT_EQ(form.type(), "feature");
    EXPECT_EQ(form.subject(), "[Feature] ");
}

// Each case gives an action, text and selection, and the expected text and selection afterwards.
// For bold on "make it bold" with 8..12 ("bold"), the word is wrapped in ** and the selection
// moves by 2 to 10..14, still covering "bold".
TEST(FeedbackForm, FormattingWrapsTheSelectionAndPrefixesItsLinesOnce)
{
    FeedbackForm form;
    const struct
    {
        const char *action, *text;
        int start, end;
        const char *result;
        int newStart, newEnd;
    } cases[] = {
        {"bold", "make it bold", 8, 12, "make it **bold**", 10, 14},
        {"italic", "make it so", 5, 7, "make _it_ so", 6, 8},
        {"bold", "", 0, 0, "****", 2, 2},
        {"bullets", "one\ntwo\nthree", 1, 6, "- one\n- two\nthree", 11, 11},
        {"bullets", "- one\ntwo", 0, 9, "- one\n- two", 11, 11},
        {"numbers", "a\nb", 3, 3, "a\n1. b", 6, 6},
        {"numbers", "a\nb", 0, 2, "1. a\nb", 4, 4},
    };
    // Bullet and number cases prefix each touched line once; an existing "- " is not doubled, and
    // an end at a line's start, as 0..2 in "a\nb", leaves that line out. The cursor then lands at
    // the end of the changed lines, for example 11 for "- one\n- two".
    for (const auto &c : cases) {
        const QVariantMap result = form.format(c.action, c.text, c.start, c.end);
        EXPECT_EQ(result.value("text").toString(), QLatin1String(c.result)) << c.action << " " << c.text;
        EXPECT_EQ(result.value("selectionStart").toInt(), c.newStart) << c.action << " " << c.text;
        EXPECT_EQ(result.value("selectionEnd").toInt(), c.newEnd) << c.action << " " << c.text;
    }
}

TEST(FeedbackForm, SubmitNeedsASubjectAndABody)
{
    FakeMailClient mail;
    FeedbackForm form;
    form.setBody("Something");
    // A subject that is only the type prefix counts as empty.
    form.submit(); // the subject is the prefix alone
    EXPECT_EQ(form.error(), "Subject and feedback are required.");
    form.setSubject("[Feature] Something");
    // A body of blanks counts as empty.
    form.setBody("  ");
    form.submit();
    EXPECT_EQ(form.error(), "Subject and feedback are required.");
    // An empty argument list means the script never ran.
    EXPECT_TRUE(mail.arguments().isEmpty()) << "no mail client for an incomplete form";
}

TEST(FeedbackForm, SubmitOpensTheMailClientWithEverythingAndCloses)
{
    FakeMailClient mail;
    FeedbackForm form;
    QSignalSpy submitted(&form, &FeedbackForm::submitted);
    form.setAddress("feedback@example.org");
    form.setType("bug");
    // The subject holds quotes, a leading "--" and shell syntax; the expected arguments keep it
    // unchanged as one argument.
    form.setSubject(form.subject() + "--crash \"quoted\" $(rm -rf ~)");
    form.setBody("Line one\n- two");
    // A file URL and a plain path to the same file count once, so three entries become two
    // attachments, in the order given.
    form.addAttachments({QUrl::fromLocalFile("/tmp/a log.txt"), QStringLiteral("/tmp/b.png"), QUrl::fromLocalFile("/tmp/b.png")});
    EXPECT_EQ(form.attachments(), QStringList({"/tmp/a log.txt", "/tmp/b.png"}));
    form.submit();
    // submitted arrives asynchronously, so the test polls for it; on timeout the form's error text
    // is printed.
    ASSERT_TRUE(waitUntil([&] { return submitted.count() == 1; })) << form.error().toStdString();
    // Argument order: --utf8, subject, body, one --attach pair per file, and the address last.
    EXPECT_EQ(mail.arguments(),
              QStringList({"--utf8", "--subject", "[Bug] --crash \"quoted\" $(rm -rf ~)", "--body", "Line one\n- two",
                           "--attach", "/tmp/a log.txt", "--attach", "/tmp/b.png", "feedback@example.org"}));
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(form.error().isEmpty());
}

TEST(FeedbackMail, FailuresSayWhy)
{
    // The result of open is checked in two layers: the outer value must be present, and the inner
    // one holds an error message or is empty on success.
    const FeedbackMail::Message message{.subject = "s", .body = "b"};
    {
        NoMailClient none;
        const auto failure = await(FeedbackMail::open(message));
        ASSERT_TRUE(failure && *failure);
        EXPECT_TRUE((*failure)->contains("xdg-email was not found")) << (*failure)->toStdString();
    }
    {
        // The script exits with 3 and prints a line; the message quotes both the exit code and
        // that output.
        FakeMailClient failing(3, "no mail client configured");
        const auto failure = await(FeedbackMail::open(message));
        ASSERT_TRUE(failure && *failure);
        EXPECT_EQ(**failure, "The mail client could not be opened (xdg-email exited with 3): no mail client configured");
    }
    {
        FakeMailClient mail;
        // "--help" is refused as an address before xdg-email is started.
        const auto failure = await(FeedbackMail::open({.address = "--help", .subject = "s", .body = "b"}));
        ASSERT_TRUE(failure && *failure);
        EXPECT_TRUE((*failure)->contains("is not an email address"));
        EXPECT_TRUE(mail.arguments().isEmpty()) << "an address that reads as an option never reaches xdg-email";
    }
    {
        FakeMailClient mail;
        const auto failure = await(FeedbackMail::open(message));
        ASSERT_TRUE(failure);
        EXPECT_FALSE(*failure) << "no address: the mail client asks for one";
        // Without an address, the arguments end with the body.
        EXPECT_EQ(mail.arguments(), QStringList({"--utf8", "--subject", "s", "--body", "b"}));
    }
}

class FeedbackDialogTest : public QmlFixture
{
};

TEST_F(FeedbackDialogTest, AnIncompleteFormSaysSoAndAFailedSubmitStaysOpenWithTheReason)
{
    // The script exits with 4, so a complete form still fails to submit.
    FakeMailClient failing(4);
    QObject *dialog = load(QStringLiteral("Dashboard/FeedbackDialog.qml"), {{"address", "me@example.org"}});
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    // Submitting the empty dialog shows the validation message.
    click(byObjectName("submitFeedbackButton"));
    QQuickItem *error = byObjectName("feedbackError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(), "Subject and feedback are required.");

    click(byObjectName("feedbackSubject"));
    type("Search misses words");
    click(byObjectName("feedbackBody"));
    type("Typing half a word finds nothing.");
    click(byObjectName("submitFeedbackButton"));
    // The failure text starts with a fixed sentence and the dialog stays open.
    ASSERT_TRUE(waitUntil([&] { return error->property("text").toString().startsWith("Could not submit feedback. "); }))
        << error->property("text").toString().toStdString();
    EXPECT_TRUE(dialog->property("opened").toBool());
    // Index 2 follows --utf8 and --subject, and the typed words follow the default "[Feature] "
    // prefix.
    EXPECT_EQ(failing.arguments().value(2), "[Feature] Search misses words");
    EXPECT_EQ(failing.arguments().last(), "me@example.org");
}
