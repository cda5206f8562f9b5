# Tests of the presses from recorded input device streams.
