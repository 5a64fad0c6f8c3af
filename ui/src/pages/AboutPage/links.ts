/** The maker's web site; the release server is releases.quorlane.com on the same domain. */
export const MAKER_SITE_URL = "https://www.quorlane.com/";

/** The GNU General Public License version 3, as published on the maker's site. */
export const LICENSE_URL = "https://www.quorlane.com/Software/Tarnwick/gpl.pdf";
