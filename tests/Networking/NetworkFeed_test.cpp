// Random inputs through the network readers (the fuzz target's driver) under the sanitizers of this build, plus
// inputs that aim at the frame-size and datagram-length checks.
#include "Networking/NetFixture.h"
#include "support/NetworkFeed.h"

#include <random>

namespace
{

class NetworkFeed : public NetTest
{
};

TEST_F(NetworkFeed, RandomAndHostileInputsEndCleanly)
{
    std::vector<std::string> inputs = {
        std::string(1, '\0') + Words({NET_FRAME_MAGIC, NET_FRAME_HEADER_SIZE, 0xFFFFFFF8u}),
        std::string(1, '\x05') + Words({NET_FRAME_MAGIC, NET_FRAME_HEADER_SIZE, 16 * 1024 * 1024}) + "abc",
        std::string(1, '\x03') + Words({NET_DEBUG_MAGIC, NET_DEBUG_HEADER_WORD, 3}),
        std::string(1, '\x0C') + Words({NET_DEBUG_MAGIC, NET_DEBUG_HEADER_WORD, 0xFFFFFFFFu}),
        std::string(1, '\x0B') + Words({0, RELY_ACK, 1}) + "xy",
    };
    std::mt19937 random(0x5EED);
    for (int i = 0; i < 1500; ++i)
    {
        std::string input(random() % 600, '\0');
        for (char& c : input)
            c = static_cast<char>(random());
        // Often start with a real header so the readers get past it.
        if (input.size() > 13 && random() % 2 == 0)
        {
            const std::string header = Words({random() % 2 ? NET_FRAME_MAGIC : NET_DEBUG_MAGIC,
                                              random() % 2 ? NET_FRAME_HEADER_SIZE : NET_DEBUG_HEADER_WORD,
                                              static_cast<uint32_t>(random() % 700)});
            input.replace(1, header.size(), header);
        }
        inputs.push_back(input);
    }
    for (const std::string& input : inputs)
        NetworkFeed_Once(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    // Every data event's buffer was freed after its event.
    for (int id = 0; id < 64; ++id)
        EXPECT_EQ(Buffer_Get(id), nullptr) << id;
}

} // namespace
