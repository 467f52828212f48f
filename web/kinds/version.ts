// The version rule for saved edits of a user kind.

/**
 * The next patch version: the third of exactly three "."-separated parts is
 * read as parseInt does (leading blanks, optional sign, digits up to the
 * first other character) and raised by one; anything else stays unchanged.
 */
export function bumpPatchVersion(version: string): string {
  const parts = version.split('.');
  if (parts.length !== 3) return version;
  const patch = Number.parseInt(parts[2], 10);
  if (Number.isNaN(patch)) return version;
  return `${parts[0]}.${parts[1]}.${patch + 1}`;
}
