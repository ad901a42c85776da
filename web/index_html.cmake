# Writes the site's index.html from its template, with the page's data in it as JSON: what the
# program tessary_page_data prints (web/page_data.cpp), run by node.
# cmake -DNODE=<node> -DPROGRAM=<tessary-page-data.js> -DTEMPLATE=<web/index.html> -DOUTPUT=<site/index.html> -P index_html.cmake
execute_process(COMMAND "${NODE}" "${PROGRAM}" OUTPUT_VARIABLE TESSARY_PAGE_DATA RESULT_VARIABLE status)
string(STRIP "${TESSARY_PAGE_DATA}" TESSARY_PAGE_DATA)
if(NOT status EQUAL 0 OR TESSARY_PAGE_DATA STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} did not print the page's data (${status})")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
