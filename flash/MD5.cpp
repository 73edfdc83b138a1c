/*
 * Hashes a message in 64-byte blocks and builds the crypt form of a password on top of that hash.
 * MD5Init sets the start state, MD5Update gathers input in the context's buffer and hands full
 * blocks to Transform, and MD5Final pads the rest and gives out the state; a context must go
 * through them in that order. MakeMD5CryptHash runs this sequence 1002 times over mixes of
 * password and salt and spells the last digest with EncodeCrypt64.
 */
#include "flash/MD5.h"

#include <cstring>
#include <random>

namespace {

constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kS[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must be 1 to 31, since a shift by 32 is undefined; the amounts in kS run from 4 to 23.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    // The words are put together byte by byte, low byte first, so the digest does not depend on
    // the byte order of the machine.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t{block[4 * i]} | (uint32_t{block[4 * i + 1]} << 8) |
               (uint32_t{block[4 * i + 2]} << 16) | (uint32_t{block[4 * i + 3]} << 24);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // Each round of 16 steps visits the 16 words once in its own order: step 16 takes word
            // 81 % 16 = 1, step 17 word 86 % 16 = 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four registers move on by one place per step; the old d is kept because it becomes a
        // after d has been overwritten.
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kT[i] + x[g], kS[i]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Init(TMD5Context& context)
{
    context = TMD5Context{};
    context.State[0] = 0x67452301;
    context.State[1] = 0xefcdab89;
    context.State[2] = 0x98badcfe;
    context.State[3] = 0x10325476;
}

void MD5Update(TMD5Context& context, const void* data, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // Count holds bits, so shifting by 3 gives bytes and the low six bits of that are the fill of
    // Buffer: after 70 bytes, 560 >> 3 = 70 and 70 & 63 = 6.
    size_t index = (context.Count[0] >> 3) & 63;
    // The two halves are joined to 64 bits so that a carry out of the low word reaches the high
    // one.
    const uint64_t bits = (uint64_t{context.Count[1]} << 32 | context.Count[0]) + uint64_t{count} * 8;
    context.Count[0] = static_cast<uint32_t>(bits);
    context.Count[1] = static_cast<uint32_t>(bits >> 32);
    while (count > 0) {
        const size_t take = count < 64 - index ? count : 64 - index;
        std::memcpy(context.Buffer + index, p, take);
        index += take;
        p += take;
        count -= take;
        if (index == 64) {
            Transform(context.State, context.Buffer);
            index = 0;
        }
    }
}

void MD5Final(TMD5Context& context, TMD5Digest& digest)
{
    // The length is saved before the padding, because MD5Update counts the padding bytes too.
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<uint8_t>(context.Count[0] >> (8 * i));
        length[4 + i] = static_cast<uint8_t>(context.Count[1] >> (8 * i));
    }
    const size_t index = (context.Count[0] >> 3) & 63;
    // The padding ends at byte 56 of a block and leaves 8 for the length. With 10 bytes in the
    // buffer it is 46 long; with 60 there is no room left, so 60 bytes run on into the next block.
    // The longest case, 64 at index 56, is just the size of kPadding.
    const size_t pad = index < 56 ? 56 - index : 120 - index;
    static const uint8_t kPadding[64] = {0x80};
    MD5Update(context, kPadding, pad);
    MD5Update(context, length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<uint8_t>(context.State[i] >> (8 * j));
    // The cleared state is not the start state, so the context needs MD5Init before its next
    // message.
    context = TMD5Context{};
}

TMD5Digest MD5Of(const std::string& bytes)
{
    TMD5Context c;
    MD5Init(c);
    MD5Update(c, bytes.data(), bytes.size());
    TMD5Digest d;
    MD5Final(c, d);
    return d;
}

std::string MD5Hex(const TMD5Digest& digest)
{
    static const char* kHex = "0123456789abcdef";
    std::string s;
    for (const uint8_t b : digest) {
        s.push_back(kHex[b >> 4]);
        s.push_back(kHex[b & 15]);
    }
    return s;
}

TSaltRandom DefaultSaltRandom()
{
    // bound must be at least 1, because bound - 1 wraps at 0. The device is made at the first call
    // and shared by later ones.
    return [](uint32_t bound) {
        static std::random_device device;
        return std::uniform_int_distribution<uint32_t>(0, bound - 1)(device);
    };
}

const char* const kCryptAlphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// For example, 200 with count 2 gives "61": 200 & 63 is 8, the character '6', and 200 >> 6 is 3,
// the character '1'.
std::string EncodeCrypt64(uint32_t value, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        s.push_back(kCryptAlphabet[value & 0x3F]);
        value >>= 6;
    }
    return s;
}

std::string MakeMD5CryptHash(const std::string& password, const std::string& salt, const TSaltRandom& random)
{
    static const std::string kMagic = "$1$";
    std::string s = salt.compare(0, kMagic.size(), kMagic) == 0 ? salt.substr(kMagic.size()) : salt;
    if (s.size() >= 2) {
        s.resize(2);
    } else {
        s.clear();
        // The remainder keeps the index inside the alphabet even if a caller's random source
        // returns more than it was asked for.
        for (int i = 0; i < 2; ++i)
            s.push_back(kCryptAlphabet[random(64) % 64]);
    }

    TMD5Digest alt = MD5Of(password + s + password);
    TMD5Context c;
    MD5Init(c);
    MD5Update(c, password.data(), password.size());
    MD5Update(c, kMagic.data(), kMagic.size());
    MD5Update(c, s.data(), s.size());
    // As many bytes of alt as the password is long, repeating it every 16: a password of 20
    // characters adds 16 bytes and then 4.
    for (size_t n = password.size(); n > 0; n -= n > 16 ? 16 : n)
        MD5Update(c, alt.data(), n > 16 ? 16 : n);
    // One byte per binary digit of the length, lowest first. Length 5 (101) adds a zero byte, the
    // first password character and a zero byte; an empty password adds nothing.
    for (size_t n = password.size(); n > 0; n >>= 1) {
        if (n & 1) {
            const uint8_t zero = 0;
            MD5Update(c, &zero, 1);
        } else {
            MD5Update(c, password.data(), 1);
        }
    }
    TMD5Digest d;
    MD5Final(c, d);

    // Each pass hashes the digest of the pass before, so the passes cannot be reordered. The tests
    // on i decide the mix: pass 0 takes digest and password, pass 1 password, salt, password and
    // digest. d may be overwritten by MD5Final because its old bytes are already in the context.
    for (int i = 0; i < 1000; ++i) {
        MD5Init(c);
        if (i & 1)
            MD5Update(c, password.data(), password.size());
        else
            MD5Update(c, d.data(), 16);
        if (i % 3)
            MD5Update(c, s.data(), s.size());
        if (i % 7)
            MD5Update(c, password.data(), password.size());
        if (i & 1)
            MD5Update(c, d.data(), 16);
        else
            MD5Update(c, password.data(), password.size());
        MD5Final(c, d);
    }

    // The crypt form takes the digest bytes in this fixed order. Five groups of 24 bits give 4
    // characters each and the leftover byte 11 gives 2, which makes the 22 characters.
    auto group = [&](int a, int b, int e) { return (uint32_t{d[a]} << 16) | (uint32_t{d[b]} << 8) | d[e]; };
    std::string out = kMagic + s + "$";
    out += EncodeCrypt64(group(0, 6, 12), 4);
    out += EncodeCrypt64(group(1, 7, 13), 4);
    out += EncodeCrypt64(group(2, 8, 14), 4);
    out += EncodeCrypt64(group(3, 9, 15), 4);
    out += EncodeCrypt64(group(4, 10, 5), 4);
    out += EncodeCrypt64(d[11], 2);
    return out;
}
