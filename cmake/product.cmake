# Who the product is, and the settings that differ between builds. The version is the project's.
set(ORVELLA_NAME "ORVELLA")
set(ORVELLA_IDENTIFIER "kr.tolvane.ridoz")

set(ORVELLA_HOST "orvella.invalid" CACHE STRING "The maker's web host, with an optional :port")
set(ORVELLA_UPDATE_KEY "" CACHE STRING "Base64 of the minisign public key file; without it no update installs")
set(ORVELLA_INSTALLER_ARGUMENTS "/passive" CACHE STRING "The command line of an update's installer")
set(ORVELLA_REPORT_URL "" CACHE STRING "Base address of the report service, if not https://ORVELLA_HOST")
set(ORVELLA_REPORT_KEY "" CACHE STRING "Access key of the report service")
option(ORVELLA_UI_ACCESS "Ask for UI access; Windows starts such a program only if it is signed" OFF)
