"""Makes the game's pictures, sounds and icon (see make_assets.py)."""
