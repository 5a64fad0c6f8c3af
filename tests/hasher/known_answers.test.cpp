// Known answers from the standards (FIPS 180-4 and 202 examples, RFC 1320/1321/7693 test suites,
// the CRC catalogue's check values) and the byte sum's own definition.

#include <gtest/gtest.h>

#include <string>

#include "hasher/algorithm_hasher.h"

namespace tarnwick::hasher {
namespace {

// Hashes the whole input in a single update, so these tests say nothing about splitting. An empty
// input still makes one update of length 0.
std::string hash_of(Algorithm algorithm, std::string_view input) {
  AlgorithmHasher hasher(algorithm);
  hasher.update({reinterpret_cast<const std::uint8_t*>(input.data()), input.size()});
  // finalise() is called on an rvalue: the hasher is used up and must not be fed or finalised
  // again.
  return std::move(hasher).finalise().hash;
}

// The views refer to string literals, which live for the whole program, so the table can be
// constexpr and owns nothing.
struct KnownAnswer {
  Algorithm algorithm;
  std::string_view input;
  std::string_view hash;
};

// Algorithm::crc1 is the byte sum modulo 256: "123456789" adds up to 477, which is 0x1dd and gives
// "dd", and "abc" adds up to 294, which is 0x126 and gives "26". The longer SHA-1 message has 56
// bytes, so its padding and length no longer fit in the first 64-byte block and a second one is
// needed. Long hashes are written as two adjacent literals, which the compiler joins into one.
constexpr KnownAnswer known_answers[] = {
    {Algorithm::md4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {Algorithm::md4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
    {Algorithm::md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {Algorithm::md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {Algorithm::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {Algorithm::sha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {Algorithm::sha224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
    {Algorithm::sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {Algorithm::sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {Algorithm::sha384, "abc",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {Algorithm::sha512, "abc",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
     "454d4423643ce80e2a9ac94fa54ca49f"},
    {Algorithm::sha3_256, "", "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
    {Algorithm::sha3_256, "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    {Algorithm::sha3_512, "abc",
     "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e39340"
     "57340b4cf408d5a56592f8274eec53f0"},
    {Algorithm::ripemd160, "", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {Algorithm::ripemd160, "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {Algorithm::blake2b_512, "abc",
     "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc95"
     "18d38aa8dbf1925ab92386edd4009923"},
    {Algorithm::blake2s_256, "abc", "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982"},
    {Algorithm::blake3, "", "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
    {Algorithm::blake3, "abc", "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85"},
    {Algorithm::xxh3_64, "", "2d06800538d394c2"},
    {Algorithm::xxh3_64, "abc", "78af5f94892f3950"},
    // Checksums: empty input, the catalogue check string, and abc.
    {Algorithm::crc1, "", "00"},
    {Algorithm::crc8, "", "00"},
    {Algorithm::crc16, "", "0000"},
    {Algorithm::crc24, "", "b704ce"},
    {Algorithm::crc32, "", "00000000"},
    {Algorithm::crc1, "123456789", "dd"},
    {Algorithm::crc8, "123456789", "f4"},
    {Algorithm::crc16, "123456789", "bb3d"},
    {Algorithm::crc24, "123456789", "21cf02"},
    {Algorithm::crc32, "123456789", "cbf43926"},
    {Algorithm::crc1, "abc", "26"},
    {Algorithm::crc8, "abc", "5f"},
    {Algorithm::crc16, "abc", "9738"},
    {Algorithm::crc24, "abc", "ba1c7b"},
    {Algorithm::crc32, "abc", "352441c2"},
    // Leading zero digits are kept: CRC-16/ARC of "\x01" is 0xC0C1, of "A" 0x30C0; CRC8 of "\x07" is 0x15;
    // the byte sum of "\x01" is 01.
    {Algorithm::crc1, "\x01", "01"},
    {Algorithm::crc16, "A", "30c0"},
    {Algorithm::crc8, "\x07", "15"},
};

// Loops over the table, not the catalogue, so an algorithm added to the catalogue has its value
// checked here only once it has an entry in known_answers.
TEST(KnownAnswers, EveryAlgorithmGivesTheStandardsValues) {
  for (const KnownAnswer& answer : known_answers) {
    // EXPECT rather than ASSERT lets the loop go on, so one run lists every wrong answer.
    EXPECT_EQ(hash_of(answer.algorithm, answer.input), answer.hash)
        << info(answer.algorithm).label << " of \"" << answer.input << "\"";
  }
}

// Loops over the catalogue, so a new algorithm has the form of its text checked without any change
// here.
TEST(KnownAnswers, EveryHashTextIsLowerCaseHexOfItsCatalogueLength) {
  for (const AlgorithmInfo& row : catalogue) {
    for (std::string_view input : {"", "abc", "123456789"}) {
      const std::string hash = hash_of(row.algorithm, input);
      // Catches lost leading zeros: the byte sum of the empty input must be "00", not "0".
      EXPECT_EQ(hash.size(), row.text_length) << row.label;
      // npos means that no character falls outside the set, so an upper-case digit fails. An empty
      // text would pass this line, which is why the length is checked as well.
      EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << row.label << ": " << hash;
    }
  }
}

}  // namespace
}  // namespace tarnwick::hasher
