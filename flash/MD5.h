#pragma once
// The MD5 message digest (RFC 1321) and the MD5-based "$1$" crypt form of a
// password, for the Protect tag of a movie.
//
// The Protect tag is the movie format's advisory protection: it asks an
// authoring tool not to import the movie, and a player does not enforce it.
// MD5 and MD5-crypt are long broken as means of keeping secrets; they are here
// only because the format prescribes them. Nothing in the system uses them to
// protect anything.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct TMD5Context {
    uint32_t State[4] = {0, 0, 0, 0};
    uint32_t Count[2] = {0, 0}; // message length in bits, low word first
    uint8_t Buffer[64] = {};
};

using TMD5Digest = std::array<uint8_t, 16>;

void MD5Init(TMD5Context& context);
void MD5Update(TMD5Context& context, const void* data, size_t count);
// Pads, appends the bit count, writes the digest and clears the context.
void MD5Final(TMD5Context& context, TMD5Digest& digest);
// The digest of bytes in one call.
TMD5Digest MD5Of(const std::string& bytes);
// The digest as 32 lower-case hex digits.
std::string MD5Hex(const TMD5Digest& digest);

// A source of random numbers for the salt: returns a value in 0..bound-1.
using TSaltRandom = std::function<uint32_t(uint32_t bound)>;
// The system's random source (std::random_device).
TSaltRandom DefaultSaltRandom();

// The crypt alphabet "./0-9A-Za-z".
extern const char* const kCryptAlphabet;
// The count low 6-bit groups of value as alphabet characters, lowest first.
std::string EncodeCrypt64(uint32_t value, int count);
// The "$1$" crypt form: "$1$" + salt + "$" + 22 characters. A leading "$1$" is
// taken off salt; its first two characters are the salt, and with fewer than
// two, two characters are drawn from the alphabet through random.
std::string MakeMD5CryptHash(const std::string& password, const std::string& salt,
                             const TSaltRandom& random = DefaultSaltRandom());
