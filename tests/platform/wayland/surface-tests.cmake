# Tests of the layer surface on a headless compositor.
