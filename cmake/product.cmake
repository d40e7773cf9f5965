# Who the product is, and the settings that differ between builds. The version is the project's.
set(ORVELLA_NAME "ORVELLA")
set(ORVELLA_IDENTIFIER "kr.tolvane.ridoz")

set(ORVELLA_HOST "orvella.invalid" CACHE STRING "The maker's web host, with an optional :port")
option(ORVELLA_UI_ACCESS "Ask for UI access; Windows starts such a program only if it is signed" OFF)
