"""Which recipe makes each sound, and how a recipe becomes an MP3."""

VERSION = 1


def plan_for(path, loops, context):
    """The plan of a sound, or None for silence."""
    return None


def render(plan, target):
    plan.render(target)
