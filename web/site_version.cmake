# Writes the site's service worker from its template: the version of the site (a digest of every
# file the worker keeps) and each file's SHA-256, so that any change to the site is a new version.
# cmake -DSITE=<site folder> -DTEMPLATE=<web/service-worker.js> -DFILES=<name,name,...> -P site_version.cmake
string(REPLACE "," ";" files "${FILES}")
set(TESSARY_SITE_FILES "")
set(sums "")
foreach(file IN LISTS files)
    file(SHA256 "${SITE}/${file}" sum)
    string(APPEND TESSARY_SITE_FILES "    ['${file}', '${sum}'],\n")
    string(APPEND sums "${file} ${sum}\n")
endforeach()
file(SHA256 "${TEMPLATE}" template_sum)
string(SHA256 version "${sums}${template_sum}")
string(SUBSTRING "${version}" 0 16 TESSARY_SITE_VERSION)
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)
