# The entry of a test whose programs were not found when the tests were
# registered (cmake/TestTools.cmake): it fails, naming them.
# cmake -DKESTROVA_MISSING_TOOLS=<names> -P MissingTools.cmake
message(FATAL_ERROR "This test cannot run: not found when the build was configured: ${KESTROVA_MISSING_TOOLS}. "
                    "scripts/test installs what is missing and configures again.")
