// MD5 against the test suite of RFC 1321, and the "$1$" crypt form against openssl.
#include <gtest/gtest.h>

#include "tests/support/ExternalTools.h"
#include "flash/MD5.h"

namespace {

// Checks MD5 from the plain digest up to the salted crypt form built on it. MD5Of digests a
// message in one call; the piecewise path is MD5Init, MD5Update as often as needed, then MD5Final,
// and both must agree. The crypt tests start from fixed strings and end by comparing with the
// openssl tool.
TEST(MD5, Rfc1321TestSuite)
{
    const struct {
        const char* Message;
        const char* Digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MD5Hex(MD5Of(c.Message)), c.Digest) << '"' << c.Message << '"';
}

TEST(MD5, PiecewiseUpdatesAcrossBlockEdgesGiveTheSameDigest)
{
    std::string message;
    // Since 7 is odd, the low byte takes all 256 values before it repeats, so zero bytes and bytes
    // with the top bit set are covered.
    for (int i = 0; i < 1000; ++i)
        message.push_back(static_cast<char>(i * 7 + 3));
    const TMD5Digest whole = MD5Of(message);
    // Blocks are 64 bytes. Step 64 stays on the edges, while step 65 leaves 1, then 2, then 3
    // bytes waiting in the context.
    for (const size_t step : {1u, 3u, 55u, 56u, 63u, 64u, 65u}) {
        TMD5Context c;
        MD5Init(c);
        for (size_t at = 0; at < message.size(); at += step)
            MD5Update(c, message.data() + at, std::min(step, message.size() - at));
        TMD5Digest d;
        MD5Final(c, d);
        EXPECT_EQ(MD5Hex(d), MD5Hex(whole)) << step;
    }
    // A million 'a' (the additions wrap past 2^32 many times).
    EXPECT_EQ(MD5Hex(MD5Of(std::string(1000000, 'a'))), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5Crypt, KnownAnswerAndSaltHandling)
{
    // openssl passwd -1 -salt ab password
    EXPECT_EQ(MakeMD5CryptHash("password", "ab"), "$1$ab$oKsM6dtDD2L1bKowOBX.7.");
    // The "$1$" prefix is skipped and does not count towards the two salt characters.
    EXPECT_EQ(MakeMD5CryptHash("password", "$1$ab"), "$1$ab$oKsM6dtDD2L1bKowOBX.7.");
    // Longer salts are cut to two characters.
    EXPECT_EQ(MakeMD5CryptHash("password", "$1$abcdef"), "$1$ab$oKsM6dtDD2L1bKowOBX.7.");
    // Too short: two characters from the random source.
    const TSaltRandom fixed = [](uint32_t bound) { return bound - 1; };
    EXPECT_EQ(MakeMD5CryptHash("password", "x", fixed).substr(0, 6), "$1$zz$");
    EXPECT_EQ(MakeMD5CryptHash("password", "", fixed), MakeMD5CryptHash("password", "zz"));
    // Six bits make a character, lowest first: 63 gives 'z', and the 1 above it gives '/'.
    EXPECT_EQ(EncodeCrypt64(0, 2), "..");
    EXPECT_EQ(EncodeCrypt64(63 | (1 << 6), 2), "z/");
}

TEST(MD5Crypt, AgreesWithOpenssl)
{
    REQUIRE_TOOL("openssl");
    // The long password exceeds the 16-byte digest, so the digest has to be used repeatedly to
    // cover it.
    for (const char* pw : {"password", "", "a much longer password, past sixteen bytes", "x"}) {
        for (const char* salt : {"ab", "./", "Zz"}) {
            const ToolResult r = RunTool("openssl", {"passwd", "-1", "-salt", salt, pw});
            ASSERT_TRUE(r.Ok()) << r.Err.toStdString();
            EXPECT_EQ(MakeMD5CryptHash(pw, salt), r.Out.trimmed().toStdString()) << pw << " / " << salt;
        }
    }
}

} // namespace
