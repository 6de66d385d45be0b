#include "data/local/clip_image_provider.h"
#include "data/local/decoded_image_cache.h"

#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage checkerboard(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x / 10 + y / 10) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

// The image an asynchronous request delivers, or a null image with the error.
QImage request(ClipImageProvider &provider, const QString &id, const QSize &size, QString *error = nullptr)
{
    QQuickImageResponse *response = provider.requestImageResponse(id, size);
    QSignalSpy finished(response, &QQuickImageResponse::finished);
    if (finished.isEmpty())
        finished.wait(5000);
    QImage image;
    if (QQuickTextureFactory *factory = response->textureFactory()) {
        image = factory->image();
        delete factory;
    }
    if (error)
        *error = response->errorString();
    delete response;
    return image;
}

} // namespace

TEST(ClipImageProvider, DecodesAtTheRequestedSizeKeepingTheAspect)
{
    QTemporaryDir dir;
    ASSERT_TRUE(checkerboard(400, 200).save(dir.filePath(QStringLiteral("6f1c2f1e-0000-4000-8000-000000000001.png"))));
    ClipImageProvider provider(dir.path());
    const QString id = QStringLiteral("6f1c2f1e-0000-4000-8000-000000000001");

    EXPECT_EQ(request(provider, id, QSize(100, 100)).size(), QSize(100, 50));
    EXPECT_EQ(request(provider, id, QSize(0, 40)).size(), QSize(80, 40));
    EXPECT_EQ(request(provider, id, QSize()).size(), QSize(400, 200));
    EXPECT_EQ(request(provider, id, QSize(1000, 1000)).size(), QSize(400, 200)) << "never enlarged";
    EXPECT_EQ(provider.cache().size(), 4);

    // Blurred: the same size, the checkerboard gone.
    const QImage sharp = request(provider, id, QSize(200, 100));
    const QImage blurred = request(provider, id + QStringLiteral("/blurred"), QSize(200, 100));
    ASSERT_EQ(blurred.size(), sharp.size());
    const QColor corner = blurred.pixelColor(5, 5);
    EXPECT_GT(corner.lightness(), 40) << "a black square's corner is grey once blurred";
    EXPECT_LT(corner.lightness(), 215);

    provider.clearCache();
    EXPECT_EQ(provider.cache().size(), 0);
}

TEST(ClipImageProvider, AnswersErrorsForMissingFilesAndForeignIds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(checkerboard(10, 10).save(dir.filePath(QStringLiteral("secret.png"))));
    ClipImageProvider provider(dir.path() + QStringLiteral("/images"));
    for (const QString &id : {QStringLiteral("no-such-clip"), QStringLiteral("../secret"), QStringLiteral("a/../../secret"),
                             QStringLiteral("")}) {
        QString error;
        EXPECT_TRUE(request(provider, id, QSize(10, 10), &error).isNull()) << id.toStdString();
        EXPECT_FALSE(error.isEmpty()) << id.toStdString();
    }
}

TEST(DecodedImageCache, EvictsTheLeastRecentlyUsedPastEitherLimit)
{
    QImage image(16, 16, QImage::Format_ARGB32); // 1 KiB
    image.fill(Qt::red);
    DecodedImageCache byCount(1 << 20, 3);
    for (const char *key : {"a", "b", "c"})
        byCount.insert(QString::fromLatin1(key), image);
    EXPECT_FALSE(byCount.get(QStringLiteral("a")).isNull()); // a is now the most recent
    byCount.insert(QStringLiteral("d"), image);
    EXPECT_EQ(byCount.size(), 3);
    EXPECT_TRUE(byCount.get(QStringLiteral("b")).isNull());
    EXPECT_FALSE(byCount.get(QStringLiteral("a")).isNull());

    DecodedImageCache byBytes(2 * 1024 + 512, 200);
    for (const char *key : {"a", "b", "c"})
        byBytes.insert(QString::fromLatin1(key), image);
    EXPECT_EQ(byBytes.size(), 2);
    EXPECT_EQ(byBytes.bytes(), 2 * 1024);
    EXPECT_TRUE(byBytes.get(QStringLiteral("a")).isNull());

    QImage huge(64, 64, QImage::Format_ARGB32); // 16 KiB: larger than the whole cache
    byBytes.insert(QStringLiteral("huge"), huge);
    EXPECT_EQ(byBytes.size(), 2) << "an image larger than the cache is not kept and evicts nothing";

    byBytes.insert(QStringLiteral("b"), image); // replacing counts its bytes once
    EXPECT_EQ(byBytes.bytes(), 2 * 1024);
}
