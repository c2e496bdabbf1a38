#include "platform/storage/embedded/BlobFolderStore.h"
#include "tests/platform/storage/ObjectStoreContract.h"
#include "tests/support/TemporaryFolders.h"

namespace vrex::storage::testing {
namespace {

// The embedded store's folder; a second handle opens the same index and blobs.
struct BlobFolderStoreMaker {
    vrex::testing::TemporaryDir dir;

    QString prepare() { return dir.isValid() ? QString() : QStringLiteral("no temporary folder"); }
    std::unique_ptr<ObjectStore> open()
    {
        QString error;
        auto opened = BlobFolderStore::open(dir.filePath(QStringLiteral("store")), &error);
        EXPECT_TRUE(opened) << error.toStdString();
        return opened;
    }
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(BlobFolder, ObjectStoreContract, BlobFolderStoreMaker);

}  // namespace vrex::storage::testing
