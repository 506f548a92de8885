/*
 * Sends the content of memory streams to the clipboard and fetches it back into other streams.
 * Each test puts its own data under a registered format before reading it, because the clipboard
 * is state shared by all of them. Sent bytes are read back through ClipboardBytes, which bypasses
 * the stream functions.
 */
#include "IoTestSupport.h"

#include "io/ZuClipboardStreams.h"
#include "io/ZuMemoryStream.h"

using namespace ZuIoTest;

namespace {

Bytes ClipboardBytes(uint32_t format) {
    ZuSharedBuffer b;
    ZuClipboard::GetData(format, b);
    return Bytes(b.Data(), b.Data() + b.Size());
}

} // namespace

TEST(ClipboardStreams, WholeContentRoundTrips) {
    const uint32_t format = ZuClipboard::RegisterFormat("Zu Test Stream Bytes");
    for (size_t n : {size_t{1}, size_t{1000}, size_t{1} << 20}) {
        SCOPED_TRACE(n);
        // Seeding with the size gives the same bytes on each run.
        const Bytes data = RandomBytes(n, static_cast<uint32_t>(n));
        ZuMemoryStream source;
        source.Write(data.data(), static_cast<int32_t>(n));
        // Grown by doubling, the block is larger than the content: only the content goes,
        // whatever the position.
        source.Seek(static_cast<int64_t>(n / 2), ZuStream::FromStart);
        ZuClipboard::SetDataFromStream(format, source);
        EXPECT_EQ(ClipboardBytes(format), data);
        EXPECT_EQ(source.GetPosition(), static_cast<int64_t>(n / 2));

        ZuMemoryStream target;
        // For n = 1 the target must shrink from 22 bytes to 1, so overwriting from the start would
        // not be enough.
        target.Write("old content that goes", 22);
        ZuClipboard::GetDataToStream(format, target);
        EXPECT_EQ(target.GetPosition(), 0);
        EXPECT_EQ(target.GetSize(), static_cast<int64_t>(n));
        EXPECT_EQ(Content(target), data);
    }
}

TEST(ClipboardStreams, LaterChangesToEitherStreamStayOffTheClipboard) {
    const uint32_t format = ZuClipboard::RegisterFormat("Zu Test Stream Bytes");
    ZuMemoryStream source;
    source.Write("abc", 3);
    ZuClipboard::SetDataFromStream(format, source);
    source.Seek(0, ZuStream::FromStart);
    source.Write("X", 1);

    // The fetched stream stands at 0, so the Y lands on its first byte.
    ZuMemoryStream target;
    ZuClipboard::GetDataToStream(format, target);
    target.Write("Y", 1);
    EXPECT_EQ(ClipboardBytes(format), BytesOf("abc"));

    // A stream viewing memory it does not own sends that memory's bytes.
    const char outside[] = "viewed";
    ZuMemoryStream view;
    // The length 6 leaves out the terminating zero of the array.
    view.AttachBuffer(outside, 6);
    ZuClipboard::SetDataFromStream(format, view);
    EXPECT_EQ(ClipboardBytes(format), BytesOf("viewed"));
}

TEST(ClipboardStreams, EmptyStreamChangesNothingAndMissingDataLeavesTheStream) {
    const uint32_t format = ZuClipboard::RegisterFormat("Zu Test Stream Bytes");
    const uint32_t other = ZuClipboard::RegisterFormat("Zu Test Stream Other");
    ZuMemoryStream source;
    source.Write("kept", 4);
    ZuClipboard::SetDataFromStream(format, source);
    ZuMemoryStream empty;
    ZuClipboard::SetDataFromStream(format, empty);
    EXPECT_EQ(ClipboardBytes(format), BytesOf("kept"));

    ZuMemoryStream target;
    target.Write("mine", 4);
    // A failed fetch must raise before touching the target: content and position 4 stay, where a
    // successful fetch would rewind to 0.
    const auto [message, code] = Raised([&] { ZuClipboard::GetDataToStream(other, target); });
    EXPECT_EQ(message, "No data present in clipboard.");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Content(target), BytesOf("mine"));
    EXPECT_EQ(target.GetPosition(), 4);
}
