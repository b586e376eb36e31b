// The renderer add-ons of the build tree, by file name; one line each.
TROVIX_ADDON(OneColor)
TROVIX_ADDON(FadeIn)
TROVIX_ADDON(FadeOut)
TROVIX_ADDON(CrossFade)
TROVIX_ADDON(FadeColorToColor)
