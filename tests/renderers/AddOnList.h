// The renderer add-ons of the build tree, by file name; one line each.
TROVIX_ADDON(OneColor)
