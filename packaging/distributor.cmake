# Who distributes the program, in one place: the reverse-DNS name of the desktop entry, the
# icon and the AppStream component (also the program's desktop file name), the web
# address, the package's maintainer and the vendor. Whoever distributes a build sets their
# own on the first configure, or changes the defaults here (docs/distributing.md):
#
#     cmake --preset package -DTARNSIM_APP_ID=org.county-ems.tarnsim \
#           -DTARNSIM_MAINTAINER="County EMS Training <training@county-ems.org>" \
#           -DTARNSIM_HOMEPAGE=https://training.county-ems.org/tarnsim
set(_tarn_defaults
    TARNSIM_VENDOR "Tarnwick"
    "Who makes the program: the AppStream developer and the package vendor"
    TARNSIM_APP_ID "org.tarnwick.tarnsim"
    "Reverse-DNS name of the desktop entry, the icon and the AppStream component"
    TARNSIM_HOMEPAGE "https://tarnwick.org/tarnsim"
    "The web address, under which the AppStream screenshot is"
    TARNSIM_MAINTAINER "TARNSIM maintainers <tarnsim@tarnwick.org>"
    "The package's maintainer: Name <address>")
while(_tarn_defaults)
    list(POP_FRONT _tarn_defaults _tarn_name _tarn_value _tarn_help)
    # A build folder configured when the defaults were placeholders takes the new ones.
    if("${${_tarn_name}}" MATCHES "example\\.(org|com)|^org\\.example\\.")
        unset(${_tarn_name} CACHE)
    endif()
    set(${_tarn_name} "${_tarn_value}" CACHE STRING "${_tarn_help}")
endwhile()
unset(_tarn_name)
unset(_tarn_value)
unset(_tarn_help)
