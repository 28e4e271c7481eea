/*
 * Pushes one input through two socket readers in turn, each on a fresh local socket pair. The same
 * cutting rule feeds both: a piece is written to one end and the reader on the other end runs at
 * once, on the same thread.
 */
#include "support/NetworkFeed.h"

#include "Files/Networking/tkSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A pair whose writing end never blocks: a reader that stopped reading must not hold the feed.
bool MakePair(int type, int ends[2])
{
    if (socketpair(AF_UNIX, type, 0, ends) != 0) return false;
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL, 0) | O_NONBLOCK);
    return true;
}

// Cuts the input into pieces of 1 to (step + 1) bytes, each piece's length read from the input itself.
template <typename TPiece> void ForEachPiece(const uint8_t* data, size_t size, TPiece piece)
{
    if (size == 0) return;
    // A first byte of 130 gives step 2, so pieces have 1 to 3 bytes; step 0 sends the rest as one
    // piece. The byte that sets a length is also the piece's first byte.
    const size_t step = data[0] % 64;
    size_t at = 1;
    while (at < size)
    {
        const size_t length = 1 + (step == 0 ? size : data[at] % (step + 1));
        const size_t take = length < size - at ? length : size - at;
        piece(data + at, take);
        at += take;
    }
}

void FeedStream(const uint8_t* data, size_t size)
{
    int ends[2];
    if (!MakePair(SOCK_STREAM, ends)) return;
    auto* reader = new tkSocket(ends[0], 0, true);
    reader->SetNonBlocking();
    ForEachPiece(data, size,
                 [&](const uint8_t* piece, size_t length)
                 {
                     // A piece that cannot be written, as when the buffer is full, is skipped.
                     if (write(ends[1], piece, length) < 0) return;
                     if (!reader->IsDestroyed()) reader->ReadFrames(nullptr);
                 });
    // Closing first lets the last read meet the end of the stream.
    close(ends[1]);
    reader->ReadFrames(nullptr);
    tkSocket::Destroy(reader);
}

void FeedDatagrams(const uint8_t* data, size_t size)
{
    int ends[2];
    if (!MakePair(SOCK_DGRAM, ends)) return;
    auto* reader = new tkSocket(ends[0], 1, true);
    reader->m_bReliable = true;
    ForEachPiece(data, size,
                 [&](const uint8_t* piece, size_t length)
                 {
                     if (write(ends[1], piece, length) < 0) return;
                     reader->ReadDatagrams();
                 });
    close(ends[1]);
    tkSocket::Destroy(reader);
}

} // namespace

void NetworkFeed_Once(const uint8_t* data, size_t size)
{
    FeedStream(data, size);
    FeedDatagrams(data, size);
}
