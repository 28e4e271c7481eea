/*
 * Checks the CRC-32, MD5 and SHA-1 routines against known values, and their behaviour when a
 * message arrives in pieces. Md5Hex and the text form of Sha1Hex take a context from its start
 * through one or more updates to the result, then give lowercase hex to compare. Other tests drive
 * a context directly to reach split input, a repeated result and the corrupted state, in which
 * SHA-1 gives no result.
 */
#include "Files/Support/Crc32.h"
#include "Files/Support/Md5.h"
#include "Files/Support/Sha1.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <gtest/gtest.h>

namespace
{

// The text is fed repeat times into one context, so the digest is that of the repeated text:
// "1234567890" with 8 is an 80-byte message, and its seventh update crosses the 64-byte block
// boundary.
std::string Md5Hex(const std::string& text, int repeat = 1)
{
    SMD5Context ctx;
    MD5Context_Init(&ctx);
    for (int i = 0; i < repeat; ++i)
        MD5Context_Update(&ctx, text.data(), uint32_t(text.size()));
    MD5Context_Final(&ctx);
    char hex[33];
    // Size 3 covers two digits and the terminator, which the next byte's digits overwrite; the
    // last terminator lands in hex[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", ctx.digest[i]);
    return hex;
}

// The digest is five 32-bit words rather than bytes, hence eight digits each and 5 * 8 + 1 = 41
// characters. SHA1Context_Result must have run first.
std::string Sha1Hex(SSHA1Context& ctx)
{
    char hex[41];
    for (int i = 0; i < 5; ++i)
        std::snprintf(hex + 8 * i, 9, "%08x", ctx.digest[i]);
    return hex;
}

std::string Sha1Hex(const std::string& text, int repeat = 1)
{
    SSHA1Context ctx;
    SHA1Context_Reset(&ctx);
    for (int i = 0; i < repeat; ++i)
        SHA1Context_Input(&ctx, text.data(), int32_t(text.size()));
    EXPECT_TRUE(SHA1Context_Result(&ctx));
    return Sha1Hex(ctx);
}

TEST(Crc32, IsTheComplementOfTheCommonCrc)
{
    EXPECT_EQ(CRC32_String("abc"), 0xCADBBE3Du);
    // 0xCBF43926 is the usual CRC-32 check value for this text; the result here is the value
    // before the final inversion, 0x340BC6D9.
    EXPECT_EQ(CRC32_String("123456789"), ~0xCBF43926u);
    EXPECT_EQ(CRC32_Buffer("123456789", 9), ~0xCBF43926u);
    EXPECT_EQ(CRC32_String(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_String(""), 0xFFFFFFFFu);
    EXPECT_TRUE(CRC32_CheckTable());
}

TEST(Crc32, UpdatesContinueFromTheGivenValue)
{
    // 0xFFFFFFFF is the starting value of the one-call form. With no final inversion, a returned
    // value can be passed straight back in to continue.
    uint32_t crc = CRC32_UpdateString("1234", 0xFFFFFFFFu);
    crc = CRC32_UpdateBuffer("56789", 5, crc);
    EXPECT_EQ(crc, CRC32_String("123456789"));
    // With no bytes to take, a zero or negative length or a null string, the given value comes
    // back unchanged.
    EXPECT_EQ(CRC32_UpdateBuffer("xyz", 0, 0x1234u), 0x1234u);
    EXPECT_EQ(CRC32_UpdateBuffer("xyz", -3, 0x1234u), 0x1234u);
    EXPECT_EQ(CRC32_UpdateString(nullptr, 0x99u), 0x99u);
}

TEST(Md5, Rfc1321TestSuite)
{
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("a"), "0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(Md5Hex("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    EXPECT_EQ(Md5Hex("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              "d174ab98d277d9f5a5611c2c9f419d9f");
    EXPECT_EQ(Md5Hex("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Md5, PaddingAcrossABlockBoundary)
{
    // 56 bytes leave no room for the length in the first block: the padding runs to 120 bytes.
    EXPECT_EQ(Md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    // 64 bytes fill the first block exactly, so the padding and length take a whole second block.
    EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

// Whole blocks given in one update are taken straight from the input, however the message is split.
TEST(Md5, WholeBlocksOfOneUpdate)
{
    std::string message(300, '\0');
    // The pattern repeats only after 251 bytes, so the blocks differ and one skipped or read at a
    // wrong offset changes the digest.
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<char>((i * 7 + 3) % 251);
    // 0 and 300 leave one update empty, and 63 to 65 surround the block size. With 1, the second
    // update first needs 63 bytes to complete the block, then holds three whole blocks and 44
    // bytes over.
    for (size_t first : {0, 1, 63, 64, 65, 150, 300})
    {
        SCOPED_TRACE(first);
        SMD5Context ctx;
        MD5Context_Init(&ctx);
        MD5Context_Update(&ctx, message.data(), uint32_t(first));
        MD5Context_Update(&ctx, message.data() + first, uint32_t(message.size() - first));
        MD5Context_Final(&ctx);
        char hex[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", ctx.digest[i]);
        EXPECT_STREQ(hex, "4da3042fb107c896a58e60c5b4d5630a");
    }
}

TEST(Sha1, Rfc3174TestSuite)
{
    EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Sha1Hex("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    // 640 bytes are exactly ten blocks, so the padding falls in an eleventh.
    EXPECT_EQ(Sha1Hex("0123456701234567012345670123456701234567012345670123456701234567", 10),
              "dea356a2cddd90c7a7ecedc5ebb563934f460452");
}

TEST(Sha1, InputAfterTheResultCorruptsTheContext)
{
    SSHA1Context ctx;
    SHA1Context_Reset(&ctx);
    SHA1Context_Input(&ctx, "abc", 3);
    ASSERT_TRUE(SHA1Context_Result(&ctx));
    SHA1Context_Input(&ctx, "", 0); // nothing at all
    EXPECT_EQ(ctx.corrupted, 0);
    SHA1Context_Input(&ctx, "d", 1);
    EXPECT_EQ(ctx.corrupted, 1);
    EXPECT_FALSE(SHA1Context_Result(&ctx));
}

TEST(Sha1, SecondResultPadsOnlyOnce)
{
    SSHA1Context ctx;
    SHA1Context_Reset(&ctx);
    SHA1Context_Input(&ctx, "abc", 3);
    ASSERT_TRUE(SHA1Context_Result(&ctx));
    ASSERT_TRUE(SHA1Context_Result(&ctx));
    // Padding again would hash more data and change the digest, so the plain "abc" value shows the
    // second call left it alone.
    EXPECT_EQ(Sha1Hex(ctx), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1, MessageTooLongForTheBitCountIsCorrupted)
{
    SSHA1Context ctx;
    SHA1Context_Reset(&ctx);
    // The two words form one 64-bit count of bits, set here to 2^64 - 8; the 8 bits of a single
    // further byte wrap it to zero.
    ctx.lengthLow = 0xFFFFFFF8u;
    ctx.lengthHigh = 0xFFFFFFFFu;
    SHA1Context_Input(&ctx, "xy", 2);
    EXPECT_EQ(ctx.corrupted, 1);
    EXPECT_EQ(ctx.blockIndex, 1); // the byte that overflowed the count was the last one taken
    EXPECT_FALSE(SHA1Context_Result(&ctx));
}

} // namespace
