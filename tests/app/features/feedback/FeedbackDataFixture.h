/*
 * Prepares a signed-in sender, a repository on the test backend and picture files, so a test can
 * build a submission, send it, and compare the stored document and objects. Waiting times are held
 * outside the fixture and are therefore cleared both before and after each test. The uid in me is
 * part of the storage paths, so it has to be set before a submission is built.
 */
#pragma once

// Feedback on the embedded backend (its database with the app's rules, its sign-in service and file
// store) on a manual clock, with real picture files made by the test.
#include "core/services/RateLimits.h"
#include "features/feedback/data/FeedbackRepository.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/storage/embedded/EmbeddedStorageEngine.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/FirestoreErrors.h"
#include "tests/support/TemporaryFolders.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace vrex::testing {

class FeedbackDataTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Makes this backend the one that code reaches when it is handed no repository.
        backend->installAsDefault();
        RateLimits::forgetAll();
        me = signInAs(QStringLiteral("jana"));
        repository = std::make_unique<FeedbackRepository>(db(), backend->storage());
    }
    void TearDown() override
    {
        settle();
        RateLimits::forgetAll();
    }

    // A real JPEG picture in the test's folder.
    QString photoFile(const QString& name, QColor colour = QColor(200, 80, 40))
    {
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.filePath(name + QStringLiteral(".jpg"));
        EXPECT_TRUE(image.save(path, "JPEG"));
        return path;
    }
    QStringList photoFiles(int count)
    {
        QStringList list;
        // The red part grows by 40 for each photo: the seventh has 240, and an eighth would pass
        // the limit of 255.
        for (int i = 0; i < count; ++i) list.push_back(photoFile(QStringLiteral("photo%1").arg(i), QColor(40 * i, 90, 200)));
        return list;
    }

    FeedbackSubmission submission(QString docId, QStringList photos = {})
    {
        return FeedbackSubmission{.docId = std::move(docId),
                                  .uid = me,
                                  .userName = QStringLiteral("Jana"),
                                  .email = QStringLiteral("jana@example.invalid"),
                                  .text = QStringLiteral("A timer for the hangboard, please."),
                                  .photos = std::move(photos)};
    }

    QStringList objectsUnder(const QString& folder) { return backend->storageEngine().objectPathsUnder(folder); }

    void settle()
    {
        // One round of events may post further ones, so the queue is drained ten times.
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    vrex::testing::TemporaryDir files;
    QString me;
    std::unique_ptr<FeedbackRepository> repository;
};

}  // namespace vrex::testing
