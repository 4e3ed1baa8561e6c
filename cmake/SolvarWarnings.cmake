# Build flags of the project's own code.

# Floating point everywhere, JUCE's templates included: never fast-math, and no FMA contraction,
# so that every single-precision recipe gives the same bits on every machine and at every
# optimisation level.
# The compiler folds expf, powf and log1pf of constant arguments to correctly rounded values,
# which can differ by an ulp from the C library's at run time (log1pf (6) does); with folding off
# the same call gives the same bits whether its argument is known at compile time or not.
add_library (solvar_exact_float INTERFACE)
target_compile_options (solvar_exact_float INTERFACE -ffp-contract=off -fno-fast-math
                        -fno-builtin-expf -fno-builtin-powf -fno-builtin-log1pf)

# JUCE's recommended warnings, as errors, on the project's own files only: JUCE's module sources
# compile inside the same targets and are not ours to fix.
get_target_property (solvarWarningFlags juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)

function (solvar_strict_warnings)
    set_property (SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${solvarWarningFlags} -Wshadow -Werror)
endfunction()
