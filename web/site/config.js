// Site settings, edited by whoever serves the site. The parents' "More apps" and "Rate us"
// buttons open these pages (http:// or https:// only; empty: the button does nothing).
var PEBBLEPARK_CONFIG = {
  moreAppsUrl: "",
  rateUrl: "",
};
