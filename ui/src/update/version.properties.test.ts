import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { comparePrerelease, isNewerVersion, parseVersion } from "./version";

/** A version as Semantic Versioning 2.0.0 writes it, with the widenings the release server uses. */
interface Version {
  v: string;
  parts: bigint[];
  prerelease: string[] | undefined;
  build: string[] | undefined;
}

function text(version: Version): string {
  let out = version.v + version.parts.join(".");
  if (version.prerelease !== undefined) out += "-" + version.prerelease.join(".");
  if (version.build !== undefined) out += "+" + version.build.join(".");
  return out;
}

// Core numbers stay within the safe integers: the core is read as JavaScript numbers.
const coreNumber = fc.oneof(
  { weight: 4, arbitrary: fc.integer({ min: 0, max: 12 }).map(BigInt) },
  { weight: 1, arbitrary: fc.bigInt({ min: 0n, max: BigInt(Number.MAX_SAFE_INTEGER) }) },
);
// Prerelease numbers have no such bound: 2^53 and beyond must stay apart.
const numericIdentifier = fc
  .oneof(fc.integer({ min: 0, max: 12 }).map(BigInt), fc.bigInt({ min: 0n, max: 2n ** 70n }))
  .map(String);
const alphanumericIdentifier = fc.oneof(
  fc.constantFrom("alpha", "beta", "rc", "Beta", "RC", "a", "b", "beta-2", "x-y", "-"),
  fc
    .string({ unit: fc.constantFrom(..."0123456789abcXYZ-"), minLength: 1, maxLength: 6 })
    .filter((identifier) => !/^[0-9]+$/.test(identifier)),
);
const identifier = fc.oneof(numericIdentifier, alphanumericIdentifier);
const buildIdentifier = fc.string({ unit: fc.constantFrom(..."0123456789abz-"), minLength: 1, maxLength: 5 });

const versionArb: fc.Arbitrary<Version> = fc.record({
  v: fc.constantFrom("", "", "v", "V"),
  parts: fc.array(coreNumber, { minLength: 1, maxLength: 4 }),
  prerelease: fc.option(fc.array(identifier, { minLength: 1, maxLength: 3 }), { nil: undefined }),
  build: fc.option(fc.array(buildIdentifier, { minLength: 1, maxLength: 2 }), { nil: undefined }),
});

// Few distinct values, so that generated versions are often equal or adjacent and chains of "newer" are common.
const nearbyVersionArb: fc.Arbitrary<Version> = fc.record({
  v: fc.constantFrom("", "v"),
  parts: fc.array(fc.integer({ min: 0, max: 2 }).map(BigInt), { minLength: 1, maxLength: 3 }),
  prerelease: fc.option(
    fc.array(fc.constantFrom("1", "2", "10", "alpha", "beta", "a-b"), { minLength: 1, maxLength: 2 }),
    { nil: undefined },
  ),
  build: fc.option(fc.constant<string[]>(["build", "7"]), { nil: undefined }),
});

/** Semantic Versioning's precedence, written from its section 11: negative when `a` ranks below `b`. */
function precedence(a: Version, b: Version): number {
  for (let i = 0; i < Math.max(a.parts.length, b.parts.length); i += 1) {
    const x = a.parts[i] ?? 0n;
    const y = b.parts[i] ?? 0n;
    if (x !== y) return x < y ? -1 : 1;
  }
  if (a.prerelease === undefined || b.prerelease === undefined) {
    if (a.prerelease === b.prerelease) return 0;
    return a.prerelease === undefined ? 1 : -1;
  }
  const length = Math.min(a.prerelease.length, b.prerelease.length);
  for (let i = 0; i < length; i += 1) {
    const x = a.prerelease[i];
    const y = b.prerelease[i];
    const xNumeric = /^[0-9]+$/.test(x);
    const yNumeric = /^[0-9]+$/.test(y);
    if (xNumeric && yNumeric) {
      if (BigInt(x) !== BigInt(y)) return BigInt(x) < BigInt(y) ? -1 : 1;
    } else if (xNumeric !== yNumeric) {
      return xNumeric ? -1 : 1;
    } else if (x !== y) {
      return x < y ? -1 : 1;
    }
  }
  return Math.sign(a.prerelease.length - b.prerelease.length);
}

// Texts the release server has been seen to send besides proper versions: blanks, parts that are not numbers, an
// empty prerelease, build metadata alone.
const looseText = fc.oneof(
  versionArb.map(text),
  fc.string({ unit: fc.constantFrom(..."0123456789.-+vx rc"), maxLength: 12 }),
);

describe("isNewerVersion properties", () => {
  it("ranks generated versions as Semantic Versioning's precedence does", () => {
    fc.assert(
      fc.property(versionArb, versionArb, (a, b) => {
        expect(isNewerVersion(text(a), text(b))).toBe(precedence(a, b) < 0);
      }),
    );
  });

  it("is irreflexive and antisymmetric, also on loose texts", () => {
    fc.assert(
      fc.property(looseText, looseText, (a, b) => {
        expect(isNewerVersion(a, a)).toBe(false);
        expect(isNewerVersion(a, b) && isNewerVersion(b, a)).toBe(false);
      }),
    );
  });

  it("is transitive", () => {
    fc.assert(
      fc.property(nearbyVersionArb, nearbyVersionArb, nearbyVersionArb, (x, y, z) => {
        const [a, b, c] = [text(x), text(y), text(z)];
        if (isNewerVersion(a, b) && isNewerVersion(b, c)) expect(isNewerVersion(a, c)).toBe(true);
      }),
    );
  });

  it("ranks versions of equal rank alike against every other version", () => {
    // Another spelling of the same rank: other build metadata and "v", zero parts added at the end, and numeric
    // prerelease identifiers with leading zeros (which the release server has been seen to write).
    const sameRank = (version: Version) =>
      fc
        .record({
          v: fc.constantFrom("", "V"),
          zeros: fc.nat({ max: 2 }),
          padding: fc.array(fc.nat({ max: 2 }), { minLength: 2, maxLength: 2 }),
          build: fc.option(fc.constant<string[]>(["other"]), { nil: undefined }),
        })
        .map(({ v, zeros, padding, build }) => ({
          v,
          parts: [...version.parts, ...Array.from({ length: zeros }, () => 0n)],
          prerelease: version.prerelease?.map((id, i) => (/^[0-9]+$/.test(id) ? "0".repeat(padding[i] ?? 0) + id : id)),
          build,
        }));
    fc.assert(
      fc.property(
        nearbyVersionArb.chain((x) => sameRank(x).map((y) => [x, y] as const)),
        nearbyVersionArb,
        ([x, y], z) => {
          const [a, b, c] = [text(x), text(y), text(z)];
          expect(isNewerVersion(a, b) || isNewerVersion(b, a)).toBe(false);
          expect(isNewerVersion(a, c)).toBe(isNewerVersion(b, c));
          expect(isNewerVersion(c, a)).toBe(isNewerVersion(c, b));
        },
      ),
      // Cheap runs; more of them make the rarer spellings meet a third version that tells them apart.
      { numRuns: 2000 },
    );
  });

  it("puts every prerelease below its release, whatever the build metadata", () => {
    fc.assert(
      fc.property(versionArb, (version) => {
        fc.pre(version.prerelease !== undefined);
        const release = text({ ...version, prerelease: undefined });
        expect(isNewerVersion(text(version), release)).toBe(true);
        expect(isNewerVersion(release, text(version))).toBe(false);
      }),
    );
  });

  it("compares core parts and numeric prerelease identifiers as numbers, not as text", () => {
    fc.assert(
      fc.property(
        fc.array(coreNumber, { maxLength: 3 }),
        fc.bigInt({ min: 0n, max: BigInt(Number.MAX_SAFE_INTEGER) - 1n }),
        fc.bigInt({ min: 1n, max: 10n ** 6n }),
        fc.bigInt({ min: 0n, max: 2n ** 70n }),
        (prefix, low, step, prereleaseLow) => {
          const high = low + step > BigInt(Number.MAX_SAFE_INTEGER) ? low + 1n : low + step;
          const core = (last: bigint) => [...prefix, last].join(".");
          expect(isNewerVersion(core(low), core(high))).toBe(true);
          expect(isNewerVersion(core(high), core(low))).toBe(false);
          const pre = (n: bigint) => `1.0.0-rc.${n}`;
          expect(isNewerVersion(pre(prereleaseLow), pre(prereleaseLow + step))).toBe(true);
          expect(isNewerVersion(pre(prereleaseLow + step), pre(prereleaseLow))).toBe(false);
        },
      ),
    );
  });

  it("ignores build metadata, a leading v and surrounding blanks", () => {
    fc.assert(
      fc.property(versionArb, versionArb, buildIdentifier, (a, b, build) => {
        const plain = text({ ...a, v: "", build: undefined });
        const dressed = ` V${text({ ...a, v: "", build: [build] })}\t`;
        expect(parseVersion(dressed)).toEqual(parseVersion(plain));
        expect(isNewerVersion(dressed, text(b))).toBe(isNewerVersion(plain, text(b)));
        expect(isNewerVersion(text(b), dressed)).toBe(isNewerVersion(text(b), plain));
      }),
    );
  });
});

describe("comparePrerelease properties", () => {
  it("is antisymmetric on prereleases", () => {
    const prerelease = fc.array(identifier, { minLength: 1, maxLength: 3 }).map((ids) => ids.join("."));
    fc.assert(
      fc.property(prerelease, prerelease, (a, b) => {
        expect(Math.sign(comparePrerelease(a, b)) + Math.sign(comparePrerelease(b, a))).toBe(0);
      }),
    );
  });
});
