/*
 * Checks how checksum lists are read from files and pipes, parsed line by line, and matched to
 * hash algorithms by tag, by list name or by digest length. Most parser tests walk a table: each
 * row's text goes through parse_checksum_list and the entries or bad lines that come back are
 * compared with the row. The reader tests go through an Os object that can inject errors, shorten
 * reads, forge a file's status or count bytes, so that limits, retries and closed descriptors can
 * be observed. One reader test swaps standard input and the working folder of the whole process,
 * so these tests must not share a process with others running at the same time.
 */
#include "checksums/list_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "checksums/list_algorithms.h"
#include "checksums/name_escaping.h"
#include "support/allocation_failure.h"
#include "support/fake_os.h"
#include "support/forwarding_os.h"
#include "support/job_inputs.h"
#include "support/scratch_dir.h"
#include "support/system_texts.h"

namespace tarnwick::checksums {
namespace {

using A = hasher::Algorithm;
using F = LineForm;
using namespace std::string_view_literals;

// Labels print readably when a comparison fails.
std::vector<std::string_view> labels(const std::vector<A>& algorithms) {
  // Keeps the order of the input, so comparing two results also checks the order of the
  // algorithms. The views point at the labels that hasher::info gives and do not own their text.
  std::vector<std::string_view> out;
  for (const A algorithm : algorithms) out.push_back(hasher::info(algorithm).label);
  return out;
}

// Maps bytes to text one to one, so two results are equal exactly when the bytes were. That is why
// a backslash is escaped too: left alone, the four characters \x0a in a name would print the same
// as a line feed.
std::string printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, byte 0xFF would be -1: it would fail the range test for the wrong
    // reason, and shifting it would give a negative index into digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out.push_back(c);
    } else {
      static constexpr char digits[] = "0123456789abcdef";
      out += "\\x";
      // The high half comes first: 0xFF gives digits[15] twice and prints as \xff, while 0x0A
      // gives digits[0] and digits[10] and prints as \x0a.
      out.push_back(digits[byte >> 4]);
      out.push_back(digits[byte & 0x0F]);
    }
  }
  return out;
}

// The parser never sees a file's data, so these serve as well-formed digests of a known length: 64
// digits here, then 32, 40 and 128. Some rows below put one under another algorithm of the same
// length, such as the SHA-512 digest in a B2SUMS list.
const std::string sha256_of_abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string md5_of_abc = "900150983cd24fb0d6963f7d28e17f72";
const std::string sha1_of_abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
const std::string sha512_of_abc =
    "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";

// ---------------------------------------------------------------------------------------------
// Lines as the tools write them. Each text is what the command printed for one file in a folder
// holding "a" ("abc"), "with space", "back\slash", "new<LF>line", "paren(s).txt", "odd) = name",
// "bad<0xFF>" and " lead" (coreutils 9.1, b3sum 1.2.0, OpenSSL 3.0, RHash 1.4.3, xxhsum 0.8.1). Each list is read
// with no list name, so untagged digests get every algorithm of their length.

struct ToolLine {
  // Shown in the failure trace and compared with nothing.
  const char* made_by;
  // May hold several lines, as the rhash header row does, but the entry must be the last one and
  // must end with a line feed: the test takes the number of line feeds as the entry's expected
  // line number.
  std::string_view text;
  F form;
  std::string_view name;
  // Compared in order. A tagged line names one algorithm; an untagged one gets those of its digest
  // length, so 64 digits give four candidates and 56 digits give SHA-224 alone.
  std::vector<A> candidates;
  // The digest as the parser must return it, in lower-case hexadecimal whatever the line held.
  // 352441C2 becomes 352441c2, base64 is decoded, and the little-endian 50392f89945faf78 has its
  // eight bytes reversed to 78af5f94892f3950.
  std::string_view digest;
  // True for the rows whose name follows " *" instead of two spaces; the other rows leave it out.
  bool binary_mark = false;
};

// Two rules are easy to break here. A name is unescaped only when the line itself starts with a
// backslash: sha256sum doubles the one in back\slash and marks the line, while openssl -r does
// neither, and both must give the same name. In tagged lines the name runs to the last closing
// parenthesis that fits, so "SHA256 (odd) = name) = 8e35..." names "odd) = name", where a search
// from the left would stop at "odd".
const std::vector<ToolLine> tool_lines = {
    {"sha256sum",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a\n",
     F::gnu, "a", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"sha256sum",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855   lead\n",
     F::gnu, " lead", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"sha256sum",
     "\\2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881  back\\\\slash\n",
     F::gnu, "back\\slash", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881"},
    {"sha256sum",
     "\\a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa  new\\nline\n",
     F::gnu, "new\nline", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa"},
    {"sha256sum",
     "50e721e49c013f00c62cf59f2163542a9d8df02464efeb615d31051b0fddc326  bad\377\n",
     F::gnu, "bad\377", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "50e721e49c013f00c62cf59f2163542a9d8df02464efeb615d31051b0fddc326"},
    {"sha256sum",
     "a948904f2f0f479b8f8197694b30184b0d2ed1c1cd2a1ec0fb85d299a192a447  with space\n",
     F::gnu, "with space", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "a948904f2f0f479b8f8197694b30184b0d2ed1c1cd2a1ec0fb85d299a192a447"},
    {"sha256sum --tag",
     "SHA256 (paren(s).txt) = 594e519ae499312b29433b7dd8a97ff068defcba9755b6d5d00e84c524d67b06\n",
     F::bsd_tag, "paren(s).txt", {A::sha256}, "594e519ae499312b29433b7dd8a97ff068defcba9755b6d5d00e84c524d67b06"},
    {"sha256sum --tag",
     "\\SHA256 (new\\nline) = a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa\n",
     F::bsd_tag, "new\nline", {A::sha256}, "a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa"},
    {"sha256sum --tag",
     "SHA256 (odd) = name) = 8e35c2cd3bf6641bdb0e2050b76932cbb2e6034a0ddacc1d9bea82a6ba57f7cf\n",
     F::bsd_tag, "odd) = name", {A::sha256}, "8e35c2cd3bf6641bdb0e2050b76932cbb2e6034a0ddacc1d9bea82a6ba57f7cf"},
    {"openssl dgst -sha256",
     "SHA2-256(odd) = name)= 8e35c2cd3bf6641bdb0e2050b76932cbb2e6034a0ddacc1d9bea82a6ba57f7cf\n",
     F::openssl, "odd) = name", {A::sha256}, "8e35c2cd3bf6641bdb0e2050b76932cbb2e6034a0ddacc1d9bea82a6ba57f7cf"},
    {"md5sum",
     "900150983cd24fb0d6963f7d28e17f72  a\n",
     F::gnu, "a", {A::md4, A::md5}, "900150983cd24fb0d6963f7d28e17f72"},
    {"md5sum -b",
     "6f5902ac237024bdd0c176cb93063dc4 *with space\n",
     F::gnu, "with space", {A::md4, A::md5}, "6f5902ac237024bdd0c176cb93063dc4", true},
    {"sha1sum",
     "a9993e364706816aba3e25717850c26c9cd0d89d  a\n",
     F::gnu, "a", {A::sha1, A::ripemd160}, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"sha224sum",
     "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7  a\n",
     F::gnu, "a", {A::sha224}, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
    {"sha384sum",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7  a\n",
     F::gnu, "a", {A::sha384}, "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {"sha512sum",
     "5ae625665f3e0bd0a065ed07a41989e4025b79d13930a2a8c57d6b4325226707d956a082d1e91b4d96a793562df98fd03c9dcf743c9c7b4e3055d4f9f09ba015  paren(s).txt\n",
     F::gnu, "paren(s).txt", {A::sha512, A::sha3_512, A::blake2b_512}, "5ae625665f3e0bd0a065ed07a41989e4025b79d13930a2a8c57d6b4325226707d956a082d1e91b4d96a793562df98fd03c9dcf743c9c7b4e3055d4f9f09ba015"},
    {"b2sum",
     "fec91c70284c72d0d4e3684788a90de9338a5b2f47f01fedbe203cafd68708718ae5672d10eca804a8121904047d40d1d6cf11e7a76419357a9469af41f22d01  with space\n",
     F::gnu, "with space", {A::sha512, A::sha3_512, A::blake2b_512}, "fec91c70284c72d0d4e3684788a90de9338a5b2f47f01fedbe203cafd68708718ae5672d10eca804a8121904047d40d1d6cf11e7a76419357a9469af41f22d01"},
    {"b2sum --tag",
     "\\BLAKE2b (back\\\\slash) = 0909377ad35110cafb2909e185672b7f2728d1f5094f8ad68d6fac6274bf1f499485a80ea364c04ed006d29459ea3cb7c600280e2f83e032529906f88ae30d0a\n",
     F::bsd_tag, "back\\slash", {A::blake2b_512}, "0909377ad35110cafb2909e185672b7f2728d1f5094f8ad68d6fac6274bf1f499485a80ea364c04ed006d29459ea3cb7c600280e2f83e032529906f88ae30d0a"},
    {"b3sum",
     "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85  a\n",
     F::gnu, "a", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85"},
    {"b3sum (writes a name that is not UTF-8 with U+FFFD)",
     "f2f21520bebe5d07c6813b972de3617a0a0d50a36be3784e9fece54cff8d8032  bad\357\277\275\n",
     F::gnu, "bad\357\277\275", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "f2f21520bebe5d07c6813b972de3617a0a0d50a36be3784e9fece54cff8d8032"},
    {"b3sum",
     "\\08112a9e334ce73042b531c25668cf5cb12a1ee040a4326afeac065461079a06  new\\nline\n",
     F::gnu, "new\nline", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "08112a9e334ce73042b531c25668cf5cb12a1ee040a4326afeac065461079a06"},
    {"cksum -a sha256",
     "SHA256 ( lead) = e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n",
     F::bsd_tag, " lead", {A::sha256}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"cksum -a blake2b",
     "BLAKE2b (a) = ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923\n",
     F::bsd_tag, "a", {A::blake2b_512}, "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"},
    {"cksum -a sha256 --untagged",
     "\\a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa  new\\nline\n",
     F::gnu, "new\nline", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa"},
    {"openssl dgst -md5",
     "MD5(a)= 900150983cd24fb0d6963f7d28e17f72\n",
     F::openssl, "a", {A::md5}, "900150983cd24fb0d6963f7d28e17f72"},
    {"openssl dgst -sha1",
     "SHA1(a)= a9993e364706816aba3e25717850c26c9cd0d89d\n",
     F::openssl, "a", {A::sha1}, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"openssl dgst -sha224",
     "SHA2-224(a)= 23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7\n",
     F::openssl, "a", {A::sha224}, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
    {"openssl dgst -sha256",
     "SHA2-256(with space)= a948904f2f0f479b8f8197694b30184b0d2ed1c1cd2a1ec0fb85d299a192a447\n",
     F::openssl, "with space", {A::sha256}, "a948904f2f0f479b8f8197694b30184b0d2ed1c1cd2a1ec0fb85d299a192a447"},
    {"openssl dgst -sha256",
     "SHA2-256(paren(s).txt)= 594e519ae499312b29433b7dd8a97ff068defcba9755b6d5d00e84c524d67b06\n",
     F::openssl, "paren(s).txt", {A::sha256}, "594e519ae499312b29433b7dd8a97ff068defcba9755b6d5d00e84c524d67b06"},
    {"openssl dgst -sha384",
     "SHA2-384(a)= cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7\n",
     F::openssl, "a", {A::sha384}, "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {"openssl dgst -sha512",
     "SHA2-512(a)= ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f\n",
     F::openssl, "a", {A::sha512}, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    {"openssl dgst -sha3-256",
     "SHA3-256(a)= 3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532\n",
     F::openssl, "a", {A::sha3_256}, "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    {"openssl dgst -sha3-512",
     "SHA3-512(a)= b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0\n",
     F::openssl, "a", {A::sha3_512}, "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0"},
    {"openssl dgst -blake2b512",
     "BLAKE2B-512(a)= ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923\n",
     F::openssl, "a", {A::blake2b_512}, "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"},
    {"openssl dgst -blake2s256",
     "BLAKE2S-256(a)= 508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982\n",
     F::openssl, "a", {A::blake2s_256}, "508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982"},
    {"openssl dgst -ripemd160",
     "RIPEMD-160(a)= 8eb208f7e05d987a9b044a8e98c6b087f15a0bfc\n",
     F::openssl, "a", {A::ripemd160}, "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"openssl dgst -r -sha256 (no escaping for a backslash)",
     "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881 *back\\slash\n",
     F::gnu, "back\\slash", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "2d711642b726b04401627ca9fbac32f5c8530fb1903cc4db02258717921a4881", true},
    {"openssl dgst -r -sha256",
     "\\a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa *new\\nline\n",
     F::gnu, "new\nline", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}, "a1fce4363854ff888cff4b8e7875d600c2682390412a8cf79b37d0b11148b0fa", true},
    {"openssl dgst -r -blake2b512",
     "fec91c70284c72d0d4e3684788a90de9338a5b2f47f01fedbe203cafd68708718ae5672d10eca804a8121904047d40d1d6cf11e7a76419357a9469af41f22d01 *with space\n",
     F::gnu, "with space", {A::sha512, A::sha3_512, A::blake2b_512}, "fec91c70284c72d0d4e3684788a90de9338a5b2f47f01fedbe203cafd68708718ae5672d10eca804a8121904047d40d1d6cf11e7a76419357a9469af41f22d01", true},
    {"rhash --bsd --md4",
     "MD4   (a) = a448017aaf21d8525fc10ae87aa6729d\n",
     F::bsd_tag, "a", {A::md4}, "a448017aaf21d8525fc10ae87aa6729d"},
    {"rhash --bsd --sha1",
     "SHA1  (a) = a9993e364706816aba3e25717850c26c9cd0d89d\n",
     F::bsd_tag, "a", {A::sha1}, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"rhash --bsd --ripemd160",
     "RMD160 (a) = 8eb208f7e05d987a9b044a8e98c6b087f15a0bfc\n",
     F::bsd_tag, "a", {A::ripemd160}, "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"rhash --bsd --sha224",
     "SHA224 ( lead) = d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f\n",
     F::bsd_tag, " lead", {A::sha224}, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
    {"rhash --bsd --sha3-256",
     "SHA3-256 (a) = 3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532\n",
     F::bsd_tag, "a", {A::sha3_256}, "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    {"rhash --bsd --blake2s",
     "BLAKE2s (paren(s).txt) = 7a1325069e3bd294e8cb3ebe5b803e7689fd1a9fc12c55042a31866f0afaa2dd\n",
     F::bsd_tag, "paren(s).txt", {A::blake2s_256}, "7a1325069e3bd294e8cb3ebe5b803e7689fd1a9fc12c55042a31866f0afaa2dd"},
    {"rhash --bsd --crc32",
     "CRC32 (a) = 352441c2\n",
     F::bsd_tag, "a", {A::crc32}, "352441c2"},
    {"rhash --bsd --md5",
     "MD5   (bad\377) = f1290186a5d0b1ceab27f4e77c0c5d68\n",
     F::bsd_tag, "bad\377", {A::md5}, "f1290186a5d0b1ceab27f4e77c0c5d68"},
    {"rhash --sfv",
     "; Generated by RHash v1.4.3 on 2026-12-14 at 15:22.35\n; Written by Kravchenko Aleksey (Akademgorodok) - http://rhash.sf.net/\n;\n;            3  15:22.34 2026-12-14 a\na 352441C2\n",
     F::sfv, "a", {A::crc32}, "352441c2"},
    {"rhash --sfv",
     " lead 00000000\n",
     F::sfv, " lead", {A::crc32}, "00000000"},
    {"rhash --sfv",
     "bad\377 1C630B12\n",
     F::sfv, "bad\377", {A::crc32}, "1c630b12"},
    {"rhash --sfv",
     "with space AF083B2D\n",
     F::sfv, "with space", {A::crc32}, "af083b2d"},
    {"xxhsum -H3",
     "XXH3 (a) = 78af5f94892f3950\n",
     F::bsd_tag, "a", {A::xxh3_64}, "78af5f94892f3950"},
    {"xxhsum -H3 --tag",
     "XXH3 (paren(s).txt) = 54a7d9dde88eadb0\n",
     F::bsd_tag, "paren(s).txt", {A::xxh3_64}, "54a7d9dde88eadb0"},
    {"xxhsum -H3 --little-endian",
     "XXH3_LE (a) = 50392f89945faf78\n",
     F::bsd_tag, "a", {A::xxh3_64}, "78af5f94892f3950"},
    {"xxhsum 0.8.2 GNU form (by hand, from the XXH3 of \"a\" above)",
     "XXH3_78af5f94892f3950  a\n",
     F::gnu, "a", {A::xxh3_64}, "78af5f94892f3950"},
    {"cksum -a sha256 --base64 (coreutils 9.2+; written with python base64)",
     "SHA256 (a) = ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=\n",
     F::bsd_tag, "a", {A::sha256}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"cksum -a md5 --base64 (coreutils 9.2+; written with python base64)",
     "MD5 (with space) = b1kCrCNwJL3QwXbLkwY9xA==\n",
     F::bsd_tag, "with space", {A::md5}, "6f5902ac237024bdd0c176cb93063dc4"},
    {"cksum -a blake2b --base64 (coreutils 9.2+; written with python base64)",
     "BLAKE2b (paren(s).txt) = cmoD+w55Z6ICdbQ4SgxH63dVFZ9Yut8oKOfpEqhW6yPKw833n1oas62KnnrOIy50mwc3wSmFbOs3pQwk2MFq2A==\n",
     F::bsd_tag, "paren(s).txt", {A::blake2b_512}, "726a03fb0e7967a20275b4384a0c47eb7755159f58badf2828e7e912a856eb23cac3cdf79f5a1ab3ad8a9e7ace232e749b0737c129856ceb37a50c24d8c16ad8"},
};

// Each row is parsed as a list of its own, so a misread line cannot disturb the rows after it.
TEST(ToolLines, ReadAsTheToolsMeantThem) {
  for (const ToolLine& row : tool_lines) {
    SCOPED_TRACE(::testing::Message() << row.made_by << ": " << printable(row.text));
    // The empty list name gives no hint of an algorithm, so the candidates come from the line's
    // tag, its form or its digest length alone.
    const ChecksumList list = parse_checksum_list(row.text, "");
    // The reason after << is evaluated only when the expectation fails, which is when there is a
    // bad line, so front() is not called on an empty vector.
    EXPECT_TRUE(list.bad_lines.empty()) << list.bad_lines.front().reason;
    // An ASSERT here, since front() below needs an entry. It leaves the whole test, so rows after
    // a failing one are not tried.
    ASSERT_EQ(list.entries.size(), 1u);
    const ListEntry& entry = list.entries.front();
    // The entry is the output's last line (rhash --sfv writes a header of comments first).
    EXPECT_EQ(entry.line_number, static_cast<std::size_t>(std::count(row.text.begin(), row.text.end(), '\n')));
    // EXPECT_STREQ compares the characters; plain equality on two C strings would compare their
    // addresses. Going through form_name makes a failure show words instead of enum numbers.
    EXPECT_STREQ(form_name(entry.form), form_name(row.form));
    // Both sides are made printable because some names hold a line feed or bytes that are not
    // UTF-8.
    EXPECT_EQ(printable(entry.name), printable(row.name));
    EXPECT_EQ(labels(entry.candidates), labels(row.candidates));
    EXPECT_EQ(entry.expected, row.digest);
    EXPECT_EQ(entry.binary_mark, row.binary_mark);
  }
}

// ---------------------------------------------------------------------------------------------
// Lines that are none of the forms, all in one list named SHA256SUMS: each is reported with its
// number and reason, and the good line after them is still read.

struct Malformed {
  // Rows with a NUL inside carry the sv suffix. Without it the conversion from a plain literal
  // would stop at the first NUL, and the row would test a shorter, different line.
  std::string_view text;
  std::string_view reason;
};

// A row's place here is its line number in the joined list, so no row may hold a line feed, be
// blank or start with a comment sign: such a row would be split or skipped and shift those after
// it. Untagged digests of 63 digits are reported by length alone, tagged ones also with the
// expected length. kAFQmDzST7DWlj99KOF/cg== has 24 characters, two of them padding, hence 24 / 4 *
// 3 - 2 = 16 bytes; with one "=" gone it is no longer base64.
const std::vector<Malformed> malformed_lines = {
    {"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85  a", "digest of 63 hexadecimal digits"},
    {"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b8550  a", "digest of 65 hexadecimal digits"},
    {"abc  a", "digest of 3 hexadecimal digits"},
    {"abc", "digest of 3 hexadecimal digits"},
    {"g3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  a",
     "digest holds a character that is not hexadecimal"},
    {"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "missing name"},
    {"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 *", "empty name"},
    {"SHA256 () = e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "empty name"},
    {"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  a\0b"sv, "name holds a NUL byte"},
    {"SHA256 (a\0b) = e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"sv, "name holds a NUL byte"},
    {"\\e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  tab\\tname", "bad escape in the name"},
    {"\\SHA256 (end\\) = e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "bad escape in the name"},
    {"\\", "nothing after the backslash"},
    {"FOO (a) = e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "unknown algorithm FOO"},
    // cksum -a blake2b -l 256, cksum -a sm3, xxhsum -H2 --tag, openssl dgst -sha512-256, cksum.
    {"BLAKE2b-256 (a) = bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319",
     "unsupported algorithm BLAKE2b-256"},
    {"SM3 (a) = 66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0", "unsupported algorithm SM3"},
    {"XXH128 (a) = 06b05ab6733a618578af5f94892f3950", "unsupported algorithm XXH128"},
    {"SHA2-512/256(a)= 53048e2681941ef99b2e29b76b4c7dabe4c2d0c634fc6d46e0e2f13107e7af23",
     "unsupported algorithm SHA2-512/256"},
    {"1219131554 3 a", "unsupported algorithm: a cksum CRC or sum checksum"},
    {"SHA256 (a) e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "no \" = \" after the name"},
    {"SHA256 (a) = ", "missing digest"},
    {"SHA256 (a) = e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85",
     "SHA-256 digest of 63 hexadecimal digits, expected 64"},
    // The base64 of MD5("abc") under a SHA-256 tag.
    {"SHA256 (a) = kAFQmDzST7DWlj99KOF/cg==", "base64 SHA-256 digest of 16 bytes, expected 32"},
    {"SHA256 (a) = kAFQmDzST7DWlj99KOF/cg=", "SHA-256 digest is neither hexadecimal nor base64"},
    {"XXH3_78af5f94892f395  a", "XXH3-64 digest of 15 hexadecimal digits, expected 16"},
    {"\x80\xff\x01\x7f\xfe garbage \x1b[31m", "not a checksum line"},
    {"a.iso 352441c", "not a checksum line"},
};

// Joining the rows into one list shows what separate parses could not: that a bad line neither
// ends the parse nor upsets the counting of the lines after it.
TEST(MalformedLines, EachIsReportedWithItsNumberAndReasonAndTheRestIsRead) {
  std::string content;
  for (const Malformed& row : malformed_lines) {
    // Appending the view copies its full length, so the NUL bytes inside some rows reach the
    // parser.
    content.append(row.text);
    content += '\n';
  }
  content += sha256_of_abc + "  a\n";

  // The folder in front of the name must not matter: the untagged digests are still judged as
  // those of a SHA-256 list.
  const ChecksumList list = parse_checksum_list(content, "/srv/SHA256SUMS");

  // Stops the test on a wrong count, because the loop indexes both vectors with the same i.
  ASSERT_EQ(list.bad_lines.size(), malformed_lines.size());
  for (std::size_t i = 0; i < malformed_lines.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "line " << i + 1 << ": " << printable(malformed_lines[i].text));
    EXPECT_EQ(list.bad_lines[i].line_number, i + 1);
    // The rows are all shorter than the limit for kept text, so each comes back unchanged, NULs,
    // control characters and invalid UTF-8 included.
    EXPECT_EQ(list.bad_lines[i].text, malformed_lines[i].text);
    EXPECT_EQ(list.bad_lines[i].reason, malformed_lines[i].reason);
  }
  ASSERT_EQ(list.entries.size(), 1u);
  // Line numbers start at 1, so the good line comes one after the number of malformed rows.
  EXPECT_EQ(list.entries[0].line_number, malformed_lines.size() + 1);
  EXPECT_EQ(list.entries[0].name, "a");
}

// ---------------------------------------------------------------------------------------------
// Whole lists.

TEST(ListLayout, LineNumbersSurviveBomCrlfCommentsAndBlankLines) {
  const std::string content = "\xEF\xBB\xBF" + sha256_of_abc + "  a\r\n" +  // 1
                              "# made by hand\r\n"                            // 2
                              "\r\n"                                          // 3
                              " \t \r\n"                                      // 4
                              "; an SFV comment\r\n"                          // 5
                              "SHA256 (b) = " + sha256_of_abc + "\r\n" +      // 6
                              "\\" + sha256_of_abc + "  ends in\\r\r\n" +     // 7: "ends in<CR>"
                              "not a checksum line\r\n"                       // 8
                              "MD5 (last) = " + md5_of_abc;                   // 9, no line end

  const ChecksumList list = parse_checksum_list(content, "SHA256SUMS");

  ASSERT_EQ(list.entries.size(), 4u);
  EXPECT_EQ(list.entries[0].line_number, 1u);
  EXPECT_EQ(list.entries[0].name, "a");
  EXPECT_EQ(list.entries[0].expected, sha256_of_abc);
  EXPECT_EQ(list.entries[1].line_number, 6u);
  EXPECT_EQ(list.entries[1].expected, sha256_of_abc);
  EXPECT_EQ(list.entries[2].line_number, 7u);
  EXPECT_EQ(list.entries[2].name, "ends in\r");
  EXPECT_EQ(list.entries[3].line_number, 9u);
  EXPECT_EQ(list.entries[3].name, "last");
  ASSERT_EQ(list.bad_lines.size(), 1u);
  EXPECT_EQ(list.bad_lines[0].line_number, 8u);
  // The kept text has no carriage return, as the line end is removed from bad lines too.
  EXPECT_EQ(list.bad_lines[0].text, "not a checksum line");
  EXPECT_FALSE(list.pgp_signed);
}

// Made with `gpg --clearsign` (see tests/data/checksums/README.md): Fedora's CHECKSUM layout,
// with a line that gpg dash-escaped ("- -rescue.img ...") and one that is not a checksum line.
TEST(ListLayout, ClearSignedListSkipsItsArmourAndUndoesDashEscapes) {
  // The fixture goes through the real reader and the same path is then given to the parser as the
  // list's name. That name does not tell an algorithm, so the tag and the form of the lines have
  // to.
  const std::string path = std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/Tarnwick-Live-x86_64-CHECKSUM";
  auto content = read_list_file(platform::system_os(), path);
  ASSERT_TRUE(std::holds_alternative<std::string>(content));

  const ChecksumList list = parse_checksum_list(std::get<std::string>(content), path);

  EXPECT_TRUE(list.pgp_signed);
  ASSERT_EQ(list.entries.size(), 2u);
  // Line numbers are those of the file as stored, with the armour and its headers counted, so a
  // reader can find the line in an editor.
  EXPECT_EQ(list.entries[0].line_number, 5u);
  EXPECT_EQ(list.entries[0].name, "Tarnwick-Live-x86_64.iso");
  EXPECT_EQ(labels(list.entries[0].candidates), labels({A::sha256}));
  EXPECT_EQ(list.entries[0].expected, sha256_of_abc);
  EXPECT_EQ(list.entries[1].line_number, 6u);
  // The stored line starts with "- -rescue.img". The first dash and space are the signing tool's
  // escape and are removed; the second dash belongs to the name.
  EXPECT_EQ(list.entries[1].name, "-rescue.img");
  EXPECT_EQ(list.entries[1].expected, "352441c2");
  // The armour and the signature's base64 are not reported; the one bad line is.
  ASSERT_EQ(list.bad_lines.size(), 1u);
  EXPECT_EQ(list.bad_lines[0].line_number, 7u);
  EXPECT_EQ(list.bad_lines[0].text, "not a checksum line");
}

TEST(ListLayout, ArmourHeadersWithoutTheirBlankLineDoNotHideTheList) {
  const std::string content = "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n" + sha256_of_abc + "  a\n";
  const ChecksumList list = parse_checksum_list(content, "SHA256SUMS");
  // The opening armour line alone sets this: the text holds no signature. The flag tells the
  // list's layout and says nothing about whether a signature matches.
  EXPECT_TRUE(list.pgp_signed);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].line_number, 3u);
}

// A signature whose END line never comes does not hide the signed message after it, nor its
// entries: lines 3 to 11 were once read as the broken signature's, and the entry on line 7 lost.
TEST(ListLayout, AMessageAfterASignatureCutShortIsRead) {
  const std::string content = sha256_of_abc + "  a\n"                   // 1
                              "-----BEGIN PGP SIGNATURE-----\n"          // 2: never ends
                              "iQIzBAEBCAAdFiEE\n"                       // 3
                              "-----BEGIN PGP SIGNED MESSAGE-----\n"     // 4
                              "Hash: SHA256\n"                           // 5
                              "\n" +                                     // 6
                              sha256_of_abc + "  b\n"                    // 7
                              "-----BEGIN PGP SIGNATURE-----\n"          // 8
                              "\n"                                       // 9
                              "iQIzBAEBCAAdFiEE\n"                       // 10
                              "-----END PGP SIGNATURE-----\n" +          // 11
                              sha256_of_abc + "  c\n";                   // 12
  const ChecksumList list = parse_checksum_list(content, "SHA256SUMS");
  EXPECT_TRUE(list.pgp_signed);
  // One entry comes from before the broken signature, one from inside the signed message and one
  // from after the END line: text outside the armour is read as well.
  ASSERT_EQ(list.entries.size(), 3u);
  const std::pair<std::size_t, std::string> expected[] = {{1, "a"}, {7, "b"}, {12, "c"}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(list.entries[i].line_number, expected[i].first);
    EXPECT_EQ(list.entries[i].name, expected[i].second);
  }
  EXPECT_EQ(list.bad_line_count, 0u);
}

// One line read under a given list name, with the entry it must give. The line and the digest are
// strings because they are put together from the constants above.
struct NameHint {
  std::string_view list_name;
  std::string line;
  F form;
  std::string_view name;
  std::vector<A> candidates;
  std::string digest;
};

// Three sources of the algorithm are ranked here: a tag in the line, then the list's name, then
// the digest's length. A bare digest has no name of its own, so it takes the list's file name
// without folder and last extension: /downloads/foo.iso.sha256 gives foo.iso.
TEST(ListLayout, TheListNameSaysTheAlgorithmOfUntaggedLinesAndTheNameOfABareDigest) {
  const std::vector<NameHint> rows = {
      {"SHA256SUMS", sha256_of_abc + "  a", F::gnu, "a", {A::sha256}, sha256_of_abc},
      {"/srv/mirror/sha512sum.txt", sha512_of_abc + "  a", F::gnu, "a", {A::sha512}, sha512_of_abc},
      {"B2SUMS", sha512_of_abc + "  a", F::gnu, "a", {A::blake2b_512}, sha512_of_abc},
      {"release.tar.gz.b3", sha256_of_abc + "  release.tar.gz", F::gnu, "release.tar.gz", {A::blake3}, sha256_of_abc},
      {"checksums.txt", sha256_of_abc + "  a", F::gnu, "a", {A::sha256, A::sha3_256, A::blake2s_256, A::blake3},
       sha256_of_abc},
      // Only the list's own name counts, not its folder's.
      {"/srv/x.sha1/checksums", sha1_of_abc + "  a", F::gnu, "a", {A::sha1, A::ripemd160}, sha1_of_abc},
      // A tag wins over the name.
      {"SHA256SUMS", "MD5 (a) = " + md5_of_abc, F::bsd_tag, "a", {A::md5}, md5_of_abc},
      // Sidecars: a bare digest (perhaps with trailing blanks), or a digest and a name.
      {"/downloads/foo.iso.sha256", sha256_of_abc, F::digest_only, "foo.iso", {A::sha256}, sha256_of_abc},
      {"foo.iso.sha256", sha256_of_abc + " \t", F::digest_only, "foo.iso", {A::sha256}, sha256_of_abc},
      {"foo.iso.sha256", sha256_of_abc + " foo.iso", F::gnu, "foo.iso", {A::sha256}, sha256_of_abc},
      // ...but after a separator, blanks are a name: sha256sum writes "HEX   " for a file named " ".
      {"SHA256SUMS", sha256_of_abc + "   ", F::gnu, " ", {A::sha256}, sha256_of_abc},
      {"SHA256SUMS", sha256_of_abc + " *\t", F::gnu, "\t", {A::sha256}, sha256_of_abc},
      // "NAME CRC32" whose name looks like a CRC-32: SFV in an .sfv list, GNU elsewhere.
      {"files.SFV", "0123abcd 89ABCDEF", F::sfv, "0123abcd", {A::crc32}, "89abcdef"},
      {"", "0123abcd 89ABCDEF", F::gnu, "89ABCDEF", {A::crc32}, "0123abcd"},
  };
  for (const NameHint& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.list_name << ": " << row.line);
    // The line end is added here, so the rows whose names are blanks show that trailing blanks
    // after a separator are kept.
    const ChecksumList list = parse_checksum_list(row.line + "\n", row.list_name);
    ASSERT_EQ(list.entries.size(), 1u);
    const ListEntry& entry = list.entries[0];
    EXPECT_STREQ(form_name(entry.form), form_name(row.form));
    EXPECT_EQ(entry.name, row.name);
    EXPECT_EQ(labels(entry.candidates), labels(row.candidates));
    // Only the digest is put in lower case. In the row read as GNU, 0123abcd is the digest and the
    // name 89ABCDEF keeps its capitals; read as SFV, the two change places and the digest becomes
    // 89abcdef.
    EXPECT_EQ(entry.expected, row.digest);
  }
}

// The name's algorithm is the list's: a digest of another length is a bad line, as in
// sha256sum -c, never checked as an algorithm of its length. A tag still wins over the name.
TEST(ListLayout, AnUntaggedDigestOfAnotherLengthThanTheNamesAlgorithmIsABadLine) {
  struct Row {
    std::string_view list_name;
    std::string line;
    std::string_view reason;
  };
  // The reason depends on whether some algorithm has the digest's length. Lengths 8, 32 and 64 do,
  // so those rows name the list's algorithm and the length it expects; dropping one digit with
  // substr(1) leaves 63, which fits none, and the message gives the length alone.
  const std::vector<Row> rows = {
      {"SHA256SUMS", "352441c2  a", "SHA-256 digest of 8 hexadecimal digits, expected 64"},  // CRC-32
      {"SHA256SUMS", md5_of_abc + "  a", "SHA-256 digest of 32 hexadecimal digits, expected 64"},
      {"MD5SUMS", sha256_of_abc + " *a", "MD5 digest of 64 hexadecimal digits, expected 32"},
      {"/srv/x.sha1", sha256_of_abc + "  a", "SHA-1 digest of 64 hexadecimal digits, expected 40"},
      {"foo.iso.sha512", sha256_of_abc, "SHA-512 digest of 64 hexadecimal digits, expected 128"},
      // No algorithm has 63 digits: said as before.
      {"SHA256SUMS", sha256_of_abc.substr(1) + "  a", "digest of 63 hexadecimal digits"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.list_name << ": " << row.line);
    // The tagged MD5 line comes second in each list, so every row also checks that the parse goes
    // on after the bad line and that the tag overrides the list's name.
    const ChecksumList list = parse_checksum_list(row.line + "\n" + "MD5 (b) = " + md5_of_abc + "\n", row.list_name);
    ASSERT_EQ(list.bad_lines.size(), 1u);
    EXPECT_EQ(list.bad_lines[0].line_number, 1u);
    EXPECT_EQ(list.bad_lines[0].reason, row.reason);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(labels(list.entries[0].candidates), labels({A::md5}));
  }
}

// The kept lines are capped so that a large file that is no list cannot fill memory with its own
// text; bad_line_count still tells how many there were.
TEST(ListLayout, BadLinesBeyondTheKeptOnesAreOnlyCounted) {
  std::string text;
  // The count must stay above max_kept_bad_lines, or nothing would be dropped and the checks on
  // the kept lines would fail.
  for (int i = 0; i < 5000; ++i) text += "not a checksum line\n";
  text += "900150983cd24fb0d6963f7d28e17f72  abc\n";
  const ChecksumList list = parse_checksum_list(text, "MD5SUMS");
  EXPECT_EQ(list.bad_line_count, 5000u);
  ASSERT_EQ(list.bad_lines.size(), max_kept_bad_lines);
  EXPECT_EQ(list.bad_lines.back().line_number, max_kept_bad_lines);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].line_number, 5001u);
}

// A bad line keeps its first 256 bytes, cut where a UTF-8 character starts, and "…".
TEST(BadLineText, LongLinesAreCutAtACharacterWithAnEllipsis) {
  // The three UTF-8 bytes of the ellipsis come on top of the limit, so a cut text can be up to 256
  // + 3 = 259 bytes long.
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string x255(255, 'x');
  // The cut steps back from byte 256 to the start of the character it would split. With 254 x's
  // and a three-byte character, that character fills bytes 254 to 256, so the text is cut at 254.
  // With 252 x's a four-byte character ends exactly at the limit and is kept whole. If stepping
  // back finds no character start, the cut stays at 256.
  const struct {
    const char* what;
    std::string line;
    std::string kept;
  } rows[] = {
      {"empty", "", ""},
      {"short", "not a line", "not a line"},
      {"exactly the limit", std::string(256, 'x'), std::string(256, 'x')},
      {"one byte over", std::string(257, 'x'), std::string(256, 'x') + ellipsis},
      // "é" is two bytes, "€" three, "😀" four: each straddles the limit by one byte or more.
      {"a 2-byte character across the limit", x255 + "\xC3\xA9" + "tail", x255 + ellipsis},
      {"a 3-byte character across the limit", std::string(254, 'x') + "\xE2\x82\xAC" + "tail",
       std::string(254, 'x') + ellipsis},
      {"a 4-byte character across the limit", std::string(253, 'x') + "\xF0\x9F\x98\x80" + "tail",
       std::string(253, 'x') + ellipsis},
      {"a 4-byte character ending at the limit", std::string(252, 'x') + "\xF0\x9F\x98\x80" + "tail",
       std::string(252, 'x') + "\xF0\x9F\x98\x80" + ellipsis},
      {"a 2-byte character ending at the limit", std::string(254, 'x') + "\xC3\xA9" + "tail",
       std::string(254, 'x') + "\xC3\xA9" + ellipsis},
      // Not UTF-8: a run of continuation bytes has no character start to step back to.
      {"continuation bytes only", std::string(300, '\x80'), std::string(256, '\x80') + ellipsis},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(bad_line_text(row.line), row.kept);
  }
}

// One line of 8 MiB costs its bytes in the content and nothing like them again: every way such
// a line fails keeps only the cut text, and nothing on the way copies it.
TEST(BadLineText, AHugeBadLineIsKeptCutWithoutACopy) {
  constexpr std::size_t huge = std::size_t{8} << 20;
  // The filler is neither a hexadecimal digit nor a blank, so it cannot pass for a digest or split
  // a name, and it is one byte per character, so the cut falls exactly on the limit.
  const std::string filler(huge, 'y');
  // Each row reaches a different check in the parser. In the base64 row, 8388608 characters are a
  // multiple of four without padding, so the digest would be 8388608 / 4 * 3 = 6291456 bytes long.
  // That size has to be worked out from the text, as decoding it first would need the very
  // allocation this test forbids.
  const struct {
    const char* what;
    std::string line;
    std::string reason;
  } rows[] = {
      {"no form at all", "not a line " + filler, "not a checksum line"},
      {"a NUL in the name", sha256_of_abc + "  a" + std::string(1, '\0') + filler, "name holds a NUL byte"},
      {"a bad escape in the name", "\\" + sha256_of_abc + "  " + filler + "\\q", "bad escape in the name"},
      {"a base64 digest of the wrong length", "SHA256 (a) = " + std::string(huge, 'Q'),
       "base64 SHA-256 digest of " + std::to_string(huge / 4 * 3) + " bytes, expected 32"},
      {"a hexadecimal digest of the wrong length", "SHA256 (a) = " + std::string(huge, 'a'),
       "SHA-256 digest of " + std::to_string(huge) + " hexadecimal digits, expected 64"},
      {"a digest of no algorithm's length", std::string(huge, 'a'), "digest of " + std::to_string(huge) +
                                                                        " hexadecimal digits"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Built before measuring starts, because this string is itself larger than the bound checked
    // below.
    const std::string content = row.line + "\n" + sha256_of_abc + "  a\n";
    // The optional lets the list be filled inside the measuring scope and examined after it.
    std::optional<ChecksumList> list;
    std::size_t largest = 0;
    {
      // Covers the parse alone: the result is read before the scope ends, so allocations made by
      // the expectations below do not count.
      const testing::LargestAllocationOnThisThread measured;
      list = parse_checksum_list(content, "SHA256SUMS");
      largest = measured.bytes();
    }
    ASSERT_EQ(list->bad_lines.size(), 1u);
    EXPECT_EQ(list->bad_lines[0].reason, row.reason);
    EXPECT_EQ(list->bad_lines[0].text, bad_line_text(row.line));
    // Holds for each row because the bytes around the limit are single-byte characters, so no cut
    // has to step back.
    EXPECT_EQ(list->bad_lines[0].text.size(), max_bad_line_text_bytes + 3);
    EXPECT_EQ(list->entries.size(), 1u);
    // The bound of 64 KiB is 128 times smaller than the line. Small strings and the vectors'
    // growth fit well under it, while one copy of the line would exceed it by far.
    EXPECT_LT(largest, std::size_t{64} << 10);
  }
}

TEST(ListLayout, MainFormIsTheCommonestWithTiesToTheEarlierForm) {
  const std::string gnu = sha256_of_abc + "  a\n";
  const std::string bsd = "SHA256 (a) = " + sha256_of_abc + "\n";
  const std::string sfv = "a.bin 352441c2\n";
  // GNU comes before the tagged form and SFV comes last when counts are equal: one SFV and one GNU
  // line give GNU, two SFV and two tagged lines give the tagged form. A list without entries gives
  // GNU.
  const struct {
    std::string content;
    F expected;
  } rows[] = {
      {"", F::gnu},
      {sfv, F::sfv},
      {gnu + bsd + bsd, F::bsd_tag},
      {sfv + gnu, F::gnu},
      {sfv + bsd + sfv + bsd, F::bsd_tag},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.content);
    EXPECT_STREQ(form_name(main_form(parse_checksum_list(row.content, ""))), form_name(row.expected));
  }
}

// ---------------------------------------------------------------------------------------------
// Algorithm names.

TEST(ListAlgorithms, EveryKeyLabelAndWriterTagReadsBack) {
  // Walks the catalogue itself, so an algorithm added there is checked without a change here. It
  // fails if a new key, label or tag is not recognised or is taken for another algorithm.
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(algorithm_from_tag(row.key), row.algorithm);
    EXPECT_EQ(algorithm_from_tag(row.label), row.algorithm);
    EXPECT_EQ(algorithm_from_tag(bsd_tag(row.algorithm)), row.algorithm);
  }
}

TEST(ListAlgorithms, TagsOfOtherToolsAndOfAlgorithmsWeLack) {
  // Capitals, dashes and underscores make no difference, but blanks do: "SHA256 " is refused. A
  // known family with another width must give nothing. If BLAKE2b-256 fell back to the 512-bit
  // algorithm, a correct list would be reported with a wrong digest length or checked with the
  // wrong hash.
  const struct {
    std::string_view tag;
    std::optional<A> algorithm;
  } rows[] = {
      {"SHA2-256", A::sha256},  {"sha-256", A::sha256},         {"Sha_256", A::sha256},
      {"SHA2-224", A::sha224},  {"RMD160", A::ripemd160},       {"BLAKE2b", A::blake2b_512},
      {"BLAKE2S", A::blake2s_256}, {"SHA3-512", A::sha3_512},   {"xxh3", A::xxh3_64},
      {"BLAKE2b-256", std::nullopt}, {"BLAKE2s-128", std::nullopt}, {"SHA3-224", std::nullopt},
      {"SHA3", std::nullopt},   {"SM3", std::nullopt},          {"XXH64", std::nullopt},
      {"XXH128", std::nullopt}, {"CRC", std::nullopt},          {"CRC32C", std::nullopt},
      {"SHA2-512/256", std::nullopt}, {"", std::nullopt},       {"SHA256 ", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tag);
    EXPECT_EQ(algorithm_from_tag(row.tag), row.algorithm);
  }
}

TEST(ListAlgorithms, ListNames) {
  // Only the last part of the path counts, in any case of letters, and a further .txt or .asc is
  // looked past. A general name such as CHECKSUM gives no algorithm, which leaves the choice to
  // the tag or the digest length.
  const struct {
    std::string_view name;
    std::optional<A> algorithm;
  } rows[] = {
      {"SHA256SUMS", A::sha256},
      {"sha512sum.txt", A::sha512},
      {"SHA256SUMS.asc", A::sha256},
      {"MD5SUMS", A::md5},
      {"SHA1SUMS", A::sha1},
      {"B2SUMS", A::blake2b_512},
      {"b3sums", A::blake3},
      {"/mirror/debian/SHA512SUMS", A::sha512},
      {"foo.iso.sha256", A::sha256},
      {"foo.iso.SHA224", A::sha224},
      {"foo.iso.sha384", A::sha384},
      {"foo.iso.sha3-256", A::sha3_256},
      {"foo.iso.sha256.txt", A::sha256},
      {"x.sha1", A::sha1},
      {"x.md5", A::md5},
      {"x.b2", A::blake2b_512},
      {"x.b3", A::blake3},
      {"x.sfv", A::crc32},
      {"CHECKSUM", std::nullopt},
      {"Fedora-Workstation-39-x86_64-CHECKSUM", std::nullopt},
      {"checksums.txt", std::nullopt},
      {"x.sum", std::nullopt},
      {"/srv/SHA256SUMS.d/list", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(algorithm_from_list_name(row.name), row.algorithm);
  }
}

TEST(ListAlgorithms, AlgorithmsOfALengthComeInResultOrder) {
  // The lengths are in hexadecimal digits, four bits each, so 64 digits stand for 256 bits. The
  // order is the one untagged lines get their candidates in. A length without an algorithm gives
  // an empty list, and so does zero.
  const struct {
    std::size_t digits;
    std::vector<A> algorithms;
  } rows[] = {
      {64, {A::sha256, A::sha3_256, A::blake2s_256, A::blake3}},
      {128, {A::sha512, A::sha3_512, A::blake2b_512}},
      {32, {A::md4, A::md5}},
      {40, {A::sha1, A::ripemd160}},
      {2, {A::crc1, A::crc8}},
      {16, {A::xxh3_64}},
      {0, {}},
      {63, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.digits);
    EXPECT_EQ(labels(algorithms_of_length(row.digits)), labels(row.algorithms));
  }
}

// ---------------------------------------------------------------------------------------------
// Name escaping.

TEST(NameEscaping, EscapesBackslashLineFeedAndCarriageReturnAndUndoesThem) {
  // The row that starts with a backslash and the letter n shows why unescaping must go from left
  // to right in one pass. Its escaped form has two backslashes and then n: the pair becomes one
  // backslash and the n stays. Replacing the line feed escapes first would take the second
  // backslash with the n and produce a line feed.
  const struct {
    std::string_view name;
    std::string_view escaped;
  } rows[] = {
      {"plain name.iso", "plain name.iso"},
      {"back\\slash", "back\\\\slash"},
      {"new\nline", "new\\nline"},
      {"carriage\rreturn", "carriage\\rreturn"},
      {"\\n is not a line feed", "\\\\n is not a line feed"},
      {"\n\\\r", "\\n\\\\\\r"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(printable(row.name));
    // A name needs escaping exactly when escaping changes it. Writers can rely on this to decide
    // whether a line gets its leading backslash.
    EXPECT_EQ(name_needs_escaping(row.name), row.name != row.escaped);
    EXPECT_EQ(escape_name(row.name), row.escaped);
    EXPECT_EQ(unescape_name(row.escaped), std::string(row.name));
  }
}

TEST(NameEscaping, RefusesUnknownEscapesAndALoneBackslash) {
  // The escapes are a closed set: backslash, n and r, in lower case. Anything else gives no value
  // instead of a guess, and the malformed rows above show the same kind of name reported as "bad
  // escape in the name".
  for (const std::string_view text : {"tab\\there"sv, "ends in\\"sv, "\\"sv, "\\x41"sv, "\\N"sv}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(unescape_name(text), std::nullopt);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading the list file.

// Another Os, showing each read's outcome to `after_read`.
class ObservedOs final : public testing::ForwardingOs {
 public:
  using ForwardingOs::ForwardingOs;
  // Called on the reading thread after each attempt, failed ones included. It may be left empty,
  // and read() then skips it.
  std::function<void(SystemError error, std::size_t got)> after_read;
  // Plain, without a lock: the tests look at it after the reader has returned on the same thread.
  std::uint64_t bytes_read = 0;

  // Passes the call to the Os given at construction, so that one's own faults and limits stay in
  // force. After an error, got is not added, as it need not hold a byte count then.
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const SystemError error = real().read(fd, buffer, length, got);
    if (error == 0) bytes_read += got;
    if (after_read) after_read(error, got);
    return error;
  }
};

// Gives a text for success as well, so a test that expects an error shows how many bytes were read
// instead of throwing on the wrong alternative of the variant. One test below also uses it to
// check for a successful read of 0 bytes.
std::string error_of(const std::variant<std::string, ListReadError>& result) {
  const auto* error = std::get_if<ListReadError>(&result);
  return error ? error->message : "(read " + std::to_string(std::get<std::string>(result).size()) + " bytes)";
}

// The conversion to unsigned bytes keeps the values, so 0xFF stays 255 even where char is signed.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
  Pipe() {
#ifdef _WIN32
    // Binary mode keeps line feeds and carriage returns as they are written, and the descriptors
    // are not inherited by child processes, as with O_CLOEXEC below.
    if (::_pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) != 0) throw std::runtime_error("_pipe failed");
#else
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
#endif
  }
  ~Pipe() {
    // Both closers do nothing on an end already closed, so a test may close either end early and
    // leave the rest to this destructor.
    close_reading();
    close_writing();
  }
  // A copy would hold the same descriptor numbers and close them a second time, perhaps after the
  // system had given them to another file.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void close_reading() {
    if (ends[0] >= 0) ::close(ends[0]);
    // Marks the end as closed, so a second call cannot close a descriptor number that has since
    // been reused.
    ends[0] = -1;
  }
  // The reader sees the end of the data only once no writing end is open, so a test that forgets
  // this leaves its reader waiting.
  void close_writing() {
    if (ends[1] >= 0) ::close(ends[1]);
    ends[1] = -1;
  }
  // Writes everything; false when the reading end is gone.
  bool write_all(std::string_view data) const {
    // Blocks while the pipe is full, so a thread that is also the reader may write only what the
    // pipe can hold. Empty data succeeds without a call. The calling thread must have SIGPIPE
    // blocked if the reading end may be gone, or the signal ends the process before false can be
    // returned.
    while (!data.empty()) {
      // In pieces whose length every system's write() takes (Windows': an unsigned int).
      const auto piece = static_cast<unsigned>(std::min<std::size_t>(data.size(), std::size_t{1} << 20));
      const ssize_t n = ::write(ends[1], data.data(), piece);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      // A write may take fewer bytes than offered; the loop goes on with the rest.
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // The reading end as a path, as a shell's "<(...)" gives it.
  std::string reading_path() const { return "/dev/fd/" + std::to_string(ends[0]); }
  // Reading end first, writing end second, as the pipe calls fill them; -1 means not open.
  int ends[2] = {-1, -1};
};

class ReadListFileTest : public ::testing::Test {
 protected:
  // Growing the empty file adds NUL bytes, which file systems with sparse files store without
  // using disk space, so lists of 64 MiB and more are cheap to make.
  std::string sparse_file(const std::string& name, std::uint64_t size) {
    const std::string path = dir.write(name, {});
    std::filesystem::resize_file(path, size);
    return path;
  }

  testing::ScratchDir dir;
  // New for each test, so its counts of reads and open descriptors start at zero.
  testing::FakeOs fake_os;
};

TEST_F(ReadListFileTest, ReturnsTheBytesAsStored) {
  // Holds a byte order mark, an invalid UTF-8 byte, a CR LF and a NUL. The reader must leave them
  // all alone: dropping the mark and the carriage returns is the parser's work. The sv suffix
  // keeps the bytes after the NUL.
  const std::string_view stored = "\xEF\xBB\xBFSHA256 (a\xFF) = x\r\n\0tail"sv;
  const auto result = read_list_file(fake_os, dir.write("SHA256SUMS", bytes_of(stored)));
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << error_of(result);
  EXPECT_EQ(std::get<std::string>(result), stored);
  EXPECT_EQ(fake_os.open_descriptors(), 0);
}

TEST_F(ReadListFileTest, DashReadsStandardInputNotAFileOfThatName) {
  // With the working folder moved here, "-" is also the relative path of a real file, so reading
  // that file by mistake would show in the result.
  dir.write("-", bytes_of("not this file\n"));
  const std::filesystem::path working_folder = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  Pipe pipe;
  ASSERT_TRUE(pipe.write_all("from standard input\n"));
  // Without this the reader would get the text and then wait for more, since a writing end would
  // still be open.
  pipe.close_writing();
  // A duplicate keeps the old standard input reachable, because dup2 below closes what descriptor
  // 0 referred to.
  const int saved_input = ::dup(0);
  ASSERT_GE(saved_input, 0);
  ASSERT_EQ(::dup2(pipe.ends[0], 0), 0);

  // Standard input and the working folder are put back before the result is asserted: a failing
  // ASSERT leaves the test at once, and later tests in this process would run with both still
  // swapped.
  const auto result = read_list_file(fake_os, "-");

  ::dup2(saved_input, 0);
  ::close(saved_input);
  std::filesystem::current_path(working_folder);
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << error_of(result);
  EXPECT_EQ(std::get<std::string>(result), "from standard input\n");
}

TEST_F(ReadListFileTest, FailuresGiveTheFileJobsTexts) {
  const std::string list = dir.write("SHA256SUMS", bytes_of(sha256_of_abc + "  a\n" + sha256_of_abc + "  b\n"));
  const struct {
    const char* what;
    // A string and not a C string, for the row with a NUL in its path. Cut at the NUL, that path
    // would name the existing list and open it, so the reader has to refuse it before the system
    // call.
    std::string path;
    std::size_t failing_read;  // the read that fails with `error`
    // Zero in the rows that fail before any read; the hook below then injects nothing.
    int error;
    std::string message;
  } rows[] = {
      {"a folder", dir.path().string(), 0, 0, "Selected path is a directory, not a file"},
      {"a missing file", (dir.path() / "missing").string(), 0, 0,
       "Failed to open file: " + testing::text_of(testing::file_not_found)},
      {"a NUL in the path", list + std::string(1, '\0') + "x", 0, 0, "Failed to open file: Invalid argument"},
      {"EIO at the first read", list, 0, EIO, "Failed to read file: Input/output error"},
      // Reads of 16 bytes: the first ones succeed, and their bytes are not returned on their own.
      {"EIO at a later read", list, 3, EIO, "Failed to read file: Input/output error"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A new one for each row, as reads are numbered from zero over the object's life.
    testing::FakeOs os;
    // The list has two lines of 68 bytes, 136 in all. At 16 bytes a read, reads 0 to 2 bring 48
    // bytes and read 3 fails, so the reader holds part of the list when the error comes and must
    // give the error alone.
    os.read_limit = 16;
    os.before_read = [&](std::size_t number) { return number == row.failing_read ? row.error : 0; };
    const auto result = read_list_file(os, row.path);
    EXPECT_EQ(error_of(result), row.message);
    // The descriptor must be closed on the failing paths too.
    EXPECT_EQ(os.open_descriptors(), 0);
  }
}

TEST_F(ReadListFileTest, InterruptedReadsAreRetried) {
  const std::string content = sha256_of_abc + "  a\n";
  const std::string list = dir.write("SHA256SUMS", bytes_of(content));
  fake_os.read_limit = 16;
  // Reads with even numbers are interrupted, the first one included. The 68 bytes need five reads
  // that bring data, so the retry is tried before the first byte as well as between pieces, and no
  // piece may be lost or doubled.
  fake_os.before_read = [](std::size_t number) { return number % 2 == 0 ? EINTR : 0; };
  const auto result = read_list_file(fake_os, list);
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << error_of(result);
  EXPECT_EQ(std::get<std::string>(result), content);
}

TEST_F(ReadListFileTest, AListOfExactly64MiBIsRead) {
  // The limit itself is still allowed; the next test is one byte over it.
  const auto result = read_list_file(fake_os, sparse_file("SHA256SUMS", max_list_bytes));
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << error_of(result);
  EXPECT_EQ(std::get<std::string>(result).size(), max_list_bytes);
}

TEST_F(ReadListFileTest, ALargerFileIsRefusedByItsSizeWithoutReadingIt) {
  const auto result = read_list_file(fake_os, sparse_file("SHA256SUMS", max_list_bytes + 1));
  EXPECT_EQ(error_of(result), "Checksum list is larger than 64 MB");
  // No read at all shows that the size from the open file's status was enough to refuse it.
  EXPECT_EQ(fake_os.reads(), 0u);
  EXPECT_EQ(fake_os.open_descriptors(), 0);
}

// The file grew after its size was taken: the cap holds on what is read.
TEST_F(ReadListFileTest, ALargerFileIsRefusedWhateverItsMetadataSays) {
  // Three times the limit, so that a reader that trusted the forged status would have plenty left
  // to read past the cap.
  const std::string list = sparse_file("SHA256SUMS", 3 * max_list_bytes);
  fake_os.open_file_status = platform::FileStatus{false, true, 100};
  // Wrapped around fake_os so that the forged size of 100 bytes stays in force while the bytes
  // read are counted.
  ObservedOs os(fake_os);
  const auto result = read_list_file(os, list);
  EXPECT_EQ(error_of(result), "Checksum list is larger than 64 MB");
  // Together with the next line this allows exactly one byte over the limit: the reader needs that
  // byte to tell a list that is too large from one that just fits, and must not take more.
  EXPECT_GT(os.bytes_read, max_list_bytes);
  EXPECT_LE(os.bytes_read, max_list_bytes + 1);
  EXPECT_EQ(fake_os.open_descriptors(), 0);
}

// The token is looked at before each read: set during the second of a list of three, it keeps
// the third from being made; the descriptor is closed.
TEST_F(ReadListFileTest, ALoadStopsAtTheReadAfterItsTokenIsSet) {
  // Each entry is 68 bytes, so the loop stops after 9036 of them, at 614448 bytes. That is two
  // full reads of 262144 bytes and a third of 90160.
  const std::string entry = sha256_of_abc + "  a\n";
  std::string content;
  while (content.size() < (std::size_t{600} << 10)) content += entry;  // three reads of 256 KiB
  const std::string list = dir.write("SHA256SUMS", bytes_of(content));
  {
    testing::TestToken token;
    fake_os.before_read = [&](std::size_t number) {
      // Reads are numbered from zero, so this sets the token from within the second read. That
      // read still completes, and the check before the third is the first that can notice.
      if (number == 1) token.cancel();
      return 0;
    };
    const ListLoad loaded = load_checksum_list(fake_os, list, {}, *token);
    // A cancelled load is an outcome of its own, neither a read error nor a list with the entries
    // read so far.
    EXPECT_TRUE(std::holds_alternative<hasher::JobCancelled>(loaded));
    EXPECT_EQ(fake_os.reads(), 2u);
    EXPECT_EQ(fake_os.open_descriptors(), 0);
  }
  // Untouched, the token changes nothing.
  const testing::TestToken token;
  // The hook refers to the token of the block above, which no longer exists, so it has to be
  // removed before the next read.
  fake_os.before_read = nullptr;
  const ListLoad loaded = load_checksum_list(fake_os, list, {}, *token);
  ASSERT_TRUE(std::holds_alternative<ChecksumList>(loaded));
  // Exact, as the content is whole entries, and it shows that no entry was lost where one read
  // ends and the next begins.
  EXPECT_EQ(std::get<ChecksumList>(loaded).entries.size(), content.size() / entry.size());
}

TEST(ParseWithToken, ASetTokenStopsTheParseAndAnUnsetOneChangesNothing) {
  const std::string content = sha256_of_abc + "  a\nnot a line\n" + sha256_of_abc + "  b\n";
  testing::TestToken token;
  // With a token the parser returns an optional, which is empty only for a cancelled parse: a list
  // with bad lines still has a value.
  const std::optional<ChecksumList> read = parse_checksum_list(content, "SHA256SUMS", *token);
  ASSERT_TRUE(read.has_value());
  const ChecksumList plain = parse_checksum_list(content, "SHA256SUMS");
  ASSERT_EQ(read->entries.size(), 2u);
  EXPECT_EQ(read->entries[1].name, plain.entries[1].name);
  EXPECT_EQ(read->entries[1].line_number, 3u);
  ASSERT_EQ(read->bad_lines.size(), 1u);
  EXPECT_EQ(read->bad_lines[0].text, plain.bad_lines[0].text);
  token.cancel();
  // The token is set before the parse starts. The answer is no list at all, so a caller cannot
  // take a partly read one for complete.
  EXPECT_FALSE(parse_checksum_list(content, "SHA256SUMS", *token).has_value());
}

// A pipe by name, and one that says EAGAIN: Linux's /dev/fd and non-blocking opens.
#ifndef _WIN32
// With regular files only, a FIFO whose writer never writes, a device and a socket are refused
// at once: none is waited on. Without, the device is read (it is empty).
TEST_F(ReadListFileTest, RegularFilesOnlyRefusesFifosDevicesAndSocketsAtOnce) {
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for both reading and writing returns at once on Linux, where opening it for
  // writing alone would wait for a reader. With a writer present, a read would find no end of
  // data, so a reader that did not check the kind of file would wait.
  const int idle_writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // keeps the FIFO open, writes nothing
  ASSERT_GE(idle_writer, 0);
  const std::string socket_path = (dir.path() / "socket").string();
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(socket_fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly shorter, so at least one zero byte of the cleared address stays behind the path. The
  // copy below adds no terminator of its own.
  ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

  const testing::TestToken token;
  for (const std::string& path : {fifo, std::string("/dev/null"), socket_path}) {
    SCOPED_TRACE(path);
    // The second value asks for regular files only. Both the plain read and the load must obey it
    // with the same message.
    EXPECT_EQ(error_of(read_list_file(fake_os, path, {max_list_bytes, true})), "Selected path is not a regular file");
    const ListLoad loaded = load_checksum_list(fake_os, path, {max_list_bytes, true}, *token);
    ASSERT_TRUE(std::holds_alternative<ListReadError>(loaded));
    EXPECT_EQ(std::get<ListReadError>(loaded).message, "Selected path is not a regular file");
  }
  // Checked before the reads below add to the count. Zero shows that the files were refused by
  // their kind and not after an attempt to read them.
  EXPECT_EQ(fake_os.reads(), 0u);
  EXPECT_EQ(fake_os.open_descriptors(), 0);
  EXPECT_EQ(error_of(read_list_file(fake_os, "/dev/null")), "(read 0 bytes)");
  // A socket cannot be opened: without the rule it keeps the system's word for that.
  EXPECT_EQ(error_of(read_list_file(fake_os, socket_path)), "Failed to open file: No such device or address");
  ::close(socket_fd);
  ::close(idle_writer);
}

TEST_F(ReadListFileTest, APipeThatKeepsWritingIsCutOffAfter64MiB) {
  Pipe pipe;
  // The writer needs its own thread: a pipe holds far less than 64 MiB, so writing from the
  // reading thread would block for good.
  std::thread writer([&pipe] {
    // A write to the closed pipe fails with EPIPE instead of killing the test.
    sigset_t pipe_signal;
    // The signal mask belongs to the thread, so the rest of the process keeps its handling of
    // SIGPIPE.
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    // Stops at twice the cap, so that a reader without one fails instead of waiting forever.
    const std::string block(std::size_t{1} << 16, 'x');
    // The body is empty because the condition does the writing: write_all returns false once the
    // reading ends are closed, which ends the loop early.
    for (std::uint64_t sent = 0; sent < 2 * max_list_bytes && pipe.write_all(block); sent += block.size()) {
    }
    pipe.close_writing();
  });
  ObservedOs os(platform::system_os());

  const auto result = read_list_file(os, pipe.reading_path());

  // Must come before the join. The reader opened the pipe by path and has its own descriptor;
  // while this one stays open, the writer can block on a full pipe with nobody reading, and join
  // would never return.
  pipe.close_reading();
  writer.join();
  EXPECT_EQ(error_of(result), "Checksum list is larger than 64 MB");
  EXPECT_GT(os.bytes_read, max_list_bytes);
  EXPECT_LE(os.bytes_read, max_list_bytes + 1);
}

// The seam opens without blocking, so a pipe whose writer has not written yet says EAGAIN.
TEST_F(ReadListFileTest, APipeIsWaitedForWhenItsWriterIsSlow) {
  Pipe pipe;
  const std::string first = "SHA256 (a) = ";
  const std::string second = sha256_of_abc + "\n";
  // Written before the read starts, so the first read brings 13 bytes and the next finds the pipe
  // empty with its writer still open. That is the case that gives EAGAIN and not the end of the
  // data.
  ASSERT_TRUE(pipe.write_all(first));
  std::promise<void> reader_waits;
  std::future<void> reader_waiting = reader_waits.get_future();
  // Used on the reading thread alone, so it needs no lock; the promise is what passes the news to
  // the writer. It also keeps set_value from being called twice, which would throw, as the reader
  // may meet EAGAIN many times.
  bool told = false;
  ObservedOs os(platform::system_os());
  os.after_read = [&](platform::SystemError error, std::size_t) {
    if ((error == EAGAIN || error == EWOULDBLOCK) && !told) {
      told = true;
      reader_waits.set_value();
    }
  };
  // Holds back the second half until the reader has met the empty pipe, which makes the slow
  // writer certain instead of a matter of timing.
  std::thread writer([&] {
    // Normally the reader's EAGAIN comes at once; the bound only keeps a blocking reader from
    // hanging the test.
    reader_waiting.wait_for(std::chrono::seconds(30));
    pipe.write_all(second);
    pipe.close_writing();
  });

  const auto result = read_list_file(os, pipe.reading_path());

  // Joined before the ASSERT, which may leave the test: destroying a thread that is still joinable
  // ends the program.
  writer.join();
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << error_of(result);
  EXPECT_EQ(std::get<std::string>(result), first + second);
  // Shows that the wait really happened. Without it the test would also pass if the reader had
  // found both halves ready.
  EXPECT_TRUE(told);
}
#endif

}  // namespace
}  // namespace tarnwick::checksums
